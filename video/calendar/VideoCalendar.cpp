/*
 * Shows months of day records in a collection view and passes a picked day to a callback.
 * setLimitDays has a new CalendarLogic make the months, keeps them in m_calendarMonth and reloads;
 * the data source methods then read that one table, with the section as month and the row as day.
 * A tap on a selectable day goes to the logic first, then to the callback, and then the grid
 * reloads. The view must come from create(), since setLimitDays uses the collection view that
 * build() makes.
 */
#include "video/calendar/VideoCalendar.h"

#include "video/calendar/CalendarDayCell.h"
#include "video/calendar/CalendarMonthCollectionViewLayout.h"
#include "video/calendar/CalendarMonthHeaderView.h"

#include "widgets/text/MonthCalendar.h"

#include "platform/foundation/Format.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

VideoCalendar::VideoCalendar(const Rect& frame)
    : View(frame)
{
}

// Building is a separate step because build() calls shared_from_this(), which works only once a
// shared_ptr owns the object, so not yet in the constructor.
std::shared_ptr<VideoCalendar> VideoCalendar::create(const Rect& frame)
{
    auto calendar = std::make_shared<VideoCalendar>(frame);
    calendar->build();
    return calendar;
}

void VideoCalendar::build()
{
    auto backdrop = std::make_shared<View>(Rect { 0, 0, frame().width(), frame().height() });
    backdrop->setBackgroundColor(Color { 1.0 / 3, 1.0 / 3, 1.0 / 3, 0.6 });
    // The backdrop is a child of the calendar, so a strong pointer in its tap handler would form a
    // cycle and keep both alive. While the handler runs, self holds the calendar until dismiss()
    // returns.
    std::weak_ptr<VideoCalendar> weak = std::static_pointer_cast<VideoCalendar>(shared_from_this());
    backdrop->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->dismiss();
    }));
    addSubview(backdrop);

    const Size item = CalendarMonthCollectionViewLayout::make().itemSize;
    const Size header = CalendarMonthCollectionViewLayout::make().headerReferenceSize;
    // The grid lies over the backdrop and leaves strips of it free to tap: on a screen 568 high it
    // runs from 60 to 428. Its view takes the frame's width but the cells take a seventh of the
    // screen's, so the frame should be as wide as the screen.
    m_collectionView = std::make_shared<CollectionView>(Rect { 0, 60, frame().width(), Screen::main().bounds().height() - 200 },
        CalendarMonthCollectionViewLayout::make());
    m_collectionView->setBackgroundColor(Color::whiteColor());
    m_collectionView->registerClass([item](const std::string&) { return std::make_shared<CalendarDayCell>(Rect { 0, 0, item.width, item.height }); },
        CalendarDayCell::kReuseIdentifier);
    m_collectionView->registerSupplementaryClass(
        [header](const std::string&) { return std::make_shared<CalendarMonthHeaderView>(Rect { 0, 0, header.width, header.height }); },
        kCollectionElementKindSectionHeader, CalendarMonthHeaderView::kReuseIdentifier);
    auto self = std::static_pointer_cast<VideoCalendar>(shared_from_this());
    m_collectionView->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    m_collectionView->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
    addSubview(m_collectionView);
}

// The start date is stored first because getMonthArrayOfDayNumber reads it from the member. The
// months are replaced before the reload, which asks for the new counts and cells.
void VideoCalendar::setLimitDays(std::int32_t days, std::optional<Date> startDate)
{
    m_daynumber = days;
    m_startDate = startDate;
    m_calendarMonth = getMonthArrayOfDayNumber(days, std::nullopt);
    m_collectionView->reloadData();
}

// Replaces m_logic but only returns the months. setLimitDays stores them at once, which keeps the
// logic and the days shown from the same run, as didSelectItemAtIndexPath needs when it hands a
// shown day to m_logic.
std::vector<CalendarLogic::Month> VideoCalendar::getMonthArrayOfDayNumber(std::int32_t days, const std::optional<std::string>& toDate)
{
    std::optional<Date> picked;
    if (toDate)
        picked = MonthCalendar::dateFromString(*toDate);
    m_logic = std::make_shared<CalendarLogic>();
    return m_logic->reloadCalendarView(m_startDate, picked, days);
}

void VideoCalendar::dismiss()
{
    removeFromSuperview();
}

// Returns null for a section or row outside the table, so callers can ask for positions that may
// not exist. The pointer leads into m_calendarMonth and is valid only until the months are
// replaced.
const std::shared_ptr<CalendarDayModel>* VideoCalendar::dayAt(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= m_calendarMonth.size())
        return nullptr;
    const auto& month = m_calendarMonth[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= month.size())
        return nullptr;
    return &month[static_cast<std::size_t>(indexPath.row)];
}

int VideoCalendar::numberOfSectionsInCollectionView(CollectionView&)
{
    return static_cast<int>(m_calendarMonth.size());
}

int VideoCalendar::numberOfItemsInSection(CollectionView&, int section)
{
    if (section < 0 || static_cast<std::size_t>(section) >= m_calendarMonth.size())
        return 0;
    return static_cast<int>(m_calendarMonth[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<CollectionViewCell> VideoCalendar::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<CalendarDayCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(CalendarDayCell::kReuseIdentifier, indexPath));
    if (const auto* day = dayAt(indexPath))
        cell->setModel(*day);
    return cell;
}

// Only section headers are served; other kinds get null. The title is read from row 15: after six
// fillers that is the 10th of the month, and with no fillers it is the 16th.
std::shared_ptr<CollectionReusableView> VideoCalendar::viewForSupplementaryElementOfKind(CollectionView& collectionView,
    const std::string& kind, const IndexPath& indexPath)
{
    if (kind != kCollectionElementKindSectionHeader)
        return nullptr;
    auto header = std::static_pointer_cast<CalendarMonthHeaderView>(
        collectionView.dequeueReusableSupplementaryViewOfKind(kind, CalendarMonthHeaderView::kReuseIdentifier, indexPath));
    // The sixteenth record always lies in the month itself (at most six fillers come first).
    if (const auto* day = dayAt({ indexPath.section, 15 }))
        header->masterLabel()->setText(format("%d年 %d月", static_cast<int>((*day)->year), static_cast<int>((*day)->month)));
    header->updateWithDayNames({ "日", "一", "二", "三", "四", "五", "六" });
    return header;
}

void VideoCalendar::didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    const auto* found = dayAt(indexPath);
    if (!found)
        return;
    // The pick callback may take the calendar off the screen.
    auto keep = shared_from_this();
    // Copies the shared pointer, not the pointer into the table, so the day stays valid even if
    // the callback sets new limits and the months are replaced.
    const auto day = *found;
    // Days of other styles are ignored entirely: no callback and no reload. A day already picked
    // may be tapped again and is reported again.
    if (day->style != CalendarDayModel::Weekday && day->style != CalendarDayModel::Weekend && day->style != CalendarDayModel::Picked)
        return;
    m_logic->selectLogic(day);
    if (m_calendarblock)
        m_calendarblock(*day);
    collectionView.reloadData();
}

}
