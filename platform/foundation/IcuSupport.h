// IcuSupport: the small conversions that the ICU-backed classes (DateFormatter, Calendar, Regex,
// TimeZone) share. Internal to the foundation.
#pragma once

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <string_view>

namespace vorlo::icu_support {

inline std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

inline icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::unique_ptr<icu::TimeZone> zone(const TimeZone& zone)
{
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(unicode(zone.identifier())));
}

// The ICU locale for a locale and a calendar type ("gregorian", "chinese"); the calendar given here
// replaces any calendar keyword of the locale.
inline icu::Locale locale(const Locale& locale, std::string_view calendarType)
{
    const std::string& id = locale.identifier();
    std::string base = id.substr(0, id.find('@'));
    return icu::Locale::createFromName((base + "@calendar=" + std::string(calendarType)).c_str());
}

constexpr double millisecondsPerSecond = 1000.0;

}
