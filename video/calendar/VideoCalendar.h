// VideoCalendar: an overlay with a scrolling month calendar from which the user picks the first day
// of a service package: one section per month under a sticky header, lunar days and festivals,
// days outside the allowed range grey, weekends red, the pick checked. A tap on the dimmed backdrop
// closes it.
//
//     auto calendar = VideoCalendar::create(Screen::main().bounds());
//     calendar->setLimitDays(30, MonthCalendar::dateFromString("2016-12-20"));
//     calendar->setCalendarblock([](const CalendarDayModel& day) { ... day.toString() ... });
//     view()->addSubview(calendar);
#pragma once

#include "video/calendar/CalendarLogic.h"

#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class CollectionView;

class VideoCalendar : public View, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    using Calendarblock = std::function<void(const CalendarDayModel& day)>;

    explicit VideoCalendar(const Rect& frame);
    // initWithFrame: (the caller passes the screen bounds).
    static std::shared_ptr<VideoCalendar> create(const Rect& frame);

    // Stores both (none: now), builds the months and reloads the grid.
    void setLimitDays(std::int32_t days, std::optional<Date> startDate);
    // A new CalendarLogic's months; `toDate` ("yyyy-MM-dd") is shown as picked (none: the start).
    std::vector<CalendarLogic::Month> getMonthArrayOfDayNumber(std::int32_t days, const std::optional<std::string>& toDate);
    void setCalendarblock(Calendarblock block) { m_calendarblock = std::move(block); }
    void dismiss();

    const std::shared_ptr<CollectionView>& collectionView() const { return m_collectionView; }
    const std::vector<CalendarLogic::Month>& calendarMonth() const { return m_calendarMonth; }
    const std::shared_ptr<CalendarLogic>& logic() const { return m_logic; }

    int numberOfSectionsInCollectionView(CollectionView&) override;
    int numberOfItemsInSection(CollectionView&, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, const IndexPath& indexPath) override;
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView&, const std::string& kind,
        const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath) override;

private:
    void build();
    const std::shared_ptr<CalendarDayModel>* dayAt(const IndexPath& indexPath) const;

    std::int32_t m_daynumber { 0 };
    std::optional<Date> m_startDate;
    std::shared_ptr<CollectionView> m_collectionView;
    std::vector<CalendarLogic::Month> m_calendarMonth;
    std::shared_ptr<CalendarLogic> m_logic;
    Calendarblock m_calendarblock;
};

}
