// DateCategory: the message-time texts of the chat from the messaging client's millisecond
// timestamps: today's messages by the hour, yesterday's with the yesterday pattern, older and later
// ones by the day, in the locale's 12- or 24-hour clock. Pure functions of the input, the clock, the
// current locale and zone; every call makes its own formatter.
//
//     std::string text = DateCategory::formattedTimeFromTimeInterval(message.timestamp);
#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlo {

class DateCategory {
public:
    DateCategory() = delete;

    // A value above 140,000,000,000 is milliseconds, any smaller one seconds.
    static Date dateWithTimeIntervalInMilliSecondSince1970(double interval);
    static std::string formattedTimeFromTimeInterval(std::int64_t milliseconds);
    static std::string formattedTime(Date date);
    // Whole hours from `other` to `date`, truncated toward zero.
    static long long hoursAfterDate(Date date, Date other);
};

class DateFormatterCategory {
public:
    DateFormatterCategory() = delete;

    // A new formatter with the pattern, in the current locale and zone.
    static DateFormatter dateFormatterWithFormat(std::string_view format);
};

}
