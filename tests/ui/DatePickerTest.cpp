// The date picker: its bounds hold what code sets and what a spin reaches, a spin past a month's
// end gives the month's last day, and only a spin sends value changed.
#include "tests/support/TestEnvironment.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/DatePicker.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

// Drives one picker limited to 2010-01-01 through 2026-05-20, first by spins and then from code,
// and compares its date as yyyy-MM-dd text. day and text share that pattern, so expected and shown
// dates are written alike; day must get text that parses, as it dereferences the result. One
// counter of value changed events runs through both halves.
Date day(const char* text) { return *DateFormatter("yyyy-MM-dd").dateFromString(text); }
std::string text(Date date) { return DateFormatter("yyyy-MM-dd").stringFromDate(date); }

TEST(DatePickerTest, SpinsAndSetDatesStayWithinTheBounds)
{
    TestEnvironment env;
    auto shared = std::make_shared<DatePicker>(Rect { 0, 0, 300, 216 });
    DatePicker& picker = *shared;
    picker.setDatePickerMode(DatePickerMode::Date);
    picker.setMinimumDate(day("2010-01-01"));
    picker.setMaximumDate(day("2026-05-20"));
    int changes = 0;
    picker.addTarget([&](Control&) { ++changes; }, ControlEvent::ValueChanged);

    struct Spin {
        DateComponents to;
        const char* shown;
    };
    // Day 31 of February gives the 29th in leap year 2020, and month 13 with day 0 is held to
    // December 1 instead of rolling into 2016.
    const Spin spins[] = {
        { { .year = 2020, .month = 2, .day = 31 }, "2020-02-29" },
        { { .year = 2021, .month = 2, .day = 29 }, "2021-02-28" },
        { { .year = 2019, .month = 4, .day = 31 }, "2019-04-30" },
        { { .year = 2026, .month = 5, .day = 21 }, "2026-05-20" },
        { { .year = 2030, .month = 1, .day = 1 }, "2026-05-20" },
        { { .year = 2005, .month = 6, .day = 1 }, "2010-01-01" },
        { { .year = 2015, .month = 13, .day = 0 }, "2015-12-01" },
    };
    for (const Spin& spin : spins) {
        // Read again for each spin, as one event is due even if the date stays put: the fifth spin
        // ends on 2026-05-20, where the fourth left it.
        int before = changes;
        picker.spinTo(spin.to);
        EXPECT_EQ(text(picker.date()), spin.shown) << spin.to.year << "-" << spin.to.month << "-" << spin.to.day;
        EXPECT_EQ(changes, before + 1);
        EXPECT_EQ(picker.debugText(), spin.shown);
    }

    int before = changes;
    picker.setDate(day("2030-01-01"));
    EXPECT_EQ(text(picker.date()), "2026-05-20");
    picker.setDate(day("2000-01-01"));
    EXPECT_EQ(text(picker.date()), "2010-01-01");
    picker.setDate(day("2018-08-08"));
    EXPECT_EQ(text(picker.date()), "2018-08-08");
    // 2018-08-08 lies past this new bound, so the setter itself must move the date.
    picker.setMaximumDate(day("2017-01-01"));
    EXPECT_EQ(text(picker.date()), "2017-01-01") << "a new latest date pulls the shown date back";
    EXPECT_EQ(changes, before) << "code sends no value changed";
}

}
}
