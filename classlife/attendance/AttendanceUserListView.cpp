/*
 * Shows attendance days from one array, data: its first record fills the header and the rest
 * become table rows. loadData and footerRefreshing get an ask from the pager, send passes it along
 * with the request, and dataComplete or dataFailed recovers it from the reply. A good page is
 * merged into data by pageAnswered and drawn by reloadData. Instances must come from create,
 * because the table, service and footer are wired up in setUp, not in the constructor.
 */
#include "classlife/attendance/AttendanceUserListView.h"

#include "classlife/attendance/AttendanceCountHeader.h"
#include "classlife/attendance/AttendanceNib.h"
#include "classlife/attendance/AttendanceRecord.h"
#include "classlife/attendance/AttendanceService.h"
#include "classlife/attendance/AttendanceUserDetailViewController.h"
#include "classlife/attendance/AttendanceUserListCell.h"

#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

constexpr double kHeaderHeight = 120;
constexpr double kMonthBarHeight = 30;

}

// Only builds and adds the subviews. Anything that needs shared_from_this waits for setUp, since
// no shared_ptr owns the object while it is being constructed.
AttendanceUserListView::AttendanceUserListView(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::rgb(239, 239, 244));
    m_header = std::make_shared<View>();
    m_header->setBackgroundColor(Color::whiteColor());
    todayDate = attendanceLabel(14, Color::rgb(133, 133, 133));
    todayDay = attendanceLabel(34, Color::rgb(63, 175, 236));
    todayWeek = attendanceLabel(13, Color::rgb(133, 133, 133));
    m_inCaption = attendanceLabel(13, Color::rgb(133, 133, 133), TextAlignment::Center, "入园");
    m_outCaption = attendanceLabel(13, Color::rgb(133, 133, 133), TextAlignment::Center, "出园");
    todayInTime = attendanceLabel(24, Color::rgb(236, 190, 52), TextAlignment::Center, AttendanceRecord::none);
    todayOutTime = attendanceLabel(24, Color::rgb(111, 203, 250), TextAlignment::Center, AttendanceRecord::none);
    for (const auto& part : { todayDate, todayDay, todayWeek, m_inCaption, m_outCaption, todayInTime, todayOutTime })
        m_header->addSubview(part);
    addSubview(m_header);
    listDate = attendanceLabel(13, Color::rgb(133, 133, 133), TextAlignment::Left, "往日记录");
    addSubview(listDate);
    tableView = std::make_shared<TableView>();
    tableView->setBackgroundColor(Color::whiteColor());
    addSubview(tableView);
}

std::shared_ptr<AttendanceUserListView> AttendanceUserListView::create(const Rect& frame)
{
    // If the layout yields no view, null is returned to the caller and setUp is skipped.
    auto view = attendanceNibView<AttendanceUserListView>(kNibName, frame);
    if (view)
        view->setUp();
    return view;
}

void AttendanceUserListView::setUp()
{
    auto self = std::static_pointer_cast<AttendanceUserListView>(shared_from_this());
    tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    tableView->registerClass([](const std::string&) { return std::make_shared<AttendanceUserListCell>(); }, AttendanceUserListCell::kIdentifier);
    // The header starts with today's date and keeps it until reloadData has a record to show, so a
    // person without any days still sees a date.
    todayDate->setText(StringUtil::formatNowDate(AttendanceRecord::monthFormat));
    todayDay->setText(StringUtil::formatNowDate(AttendanceRecord::dayFormat));
    todayWeek->setText(StringUtil::formatNowDate(AttendanceRecord::weekdayFormat));
    service = std::make_shared<AttendanceService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    data = Json::array();
    // The footer takes its place below the table's visible area: lay the table out first.
    layoutSubviews();
    // The table belongs to this view and keeps the footer's callback; a strong pointer in it would
    // form a cycle and the view would never be freed.
    std::weak_ptr<AttendanceUserListView> weak = self;
    tableView->addFooter([weak] {
        if (auto list = weak.lock())
            list->footerRefreshing();
    });
}

void AttendanceUserListView::layoutSubviews()
{
    View::layoutSubviews();
    const double w = bounds().width();
    m_header->setFrame({ 0, 0, w, kHeaderHeight });
    todayDate->setFrame({ 20, 14, w / 2 - 20, 20 });
    todayDay->setFrame({ 20, 38, w / 2 - 20, 44 });
    todayWeek->setFrame({ 20, 86, w / 2 - 20, 20 });
    m_inCaption->setFrame({ w / 2 - 40, 30, 90, 20 });
    todayInTime->setFrame({ w / 2 - 40, 56, 90, 32 });
    m_outCaption->setFrame({ w - 110, 30, 90, 20 });
    todayOutTime->setFrame({ w - 110, 56, 90, 32 });
    listDate->setFrame({ 20, kHeaderHeight, w - 40, kMonthBarHeight });
    // The table gets what is left under the 150 points above it: 450 of a height of 600. The lower
    // bound of 0 keeps a view shorter than 150, such as one with the default empty frame, from
    // giving a negative height.
    tableView->setFrame({ 0, kHeaderHeight + kMonthBarHeight, w, std::max(0.0, bounds().height() - kHeaderHeight - kMonthBarHeight) });
}

void AttendanceUserListView::loadData() { send(m_pager.refresh()); }

void AttendanceUserListView::footerRefreshing()
{
    // Without an ask no request goes out, so no reply would ever end the footer's refreshing
    // state; it is ended at once.
    if (auto ask = m_pager.loadMore())
        send(*ask);
    else
        tableView->footerEndRefreshing();
}

void AttendanceUserListView::send(const ListPager::Ask& ask)
{
    if (auto host = delegate.lock())
        host->startAnim();
    // The ask travels with the request so that askOf can find it in the reply. It has to be set
    // before the request is made.
    service->setParam(ask.carried());
    service->getKaoqinList(AttendanceService::deviceDigest(), AttendanceRecord::userId(), AttendanceRecord::userType(), ask.page,
        AttendanceRecord::ownListUserId());
}

void AttendanceUserListView::stopAnim()
{
    if (auto host = delegate.lock())
        host->stopAnim();
    tableView->footerEndRefreshing();
}

void AttendanceUserListView::dataComplete(const Json& result, int tag)
{
    // An empty result means the reply no longer matches a current ask. The branch below then
    // leaves data, the pager and the footer alone.
    auto ask = m_pager.askOf(result);
    if (tag != AttendanceService::kaoqinListTag || !ask) {
        // A page superseded since: only its spinner ends.
        if (auto host = delegate.lock())
            host->stopAnim();
        return;
    }
    // pageAnswered returns early for a refusal and for an empty page; calling stopAnim here ends
    // the spinner and the footer on those paths too.
    pageAnswered(*ask, result);
    stopAnim();
}

void AttendanceUserListView::pageAnswered(const ListPager::Ask& ask, const Json& result)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        // The pager has to hear of every outcome of a current ask: failed for a refusal here and
        // for an error in dataFailed, received for a page, even one with 0 records.
        m_pager.failed(ask);
        ToastChannel::show(ResponseEnvelope::refusalText(result, AttendanceRecord::networkFailure));
        return;
    }
    Json records = AttendanceRecord::dictionaries(result, "resultInfo");
    m_pager.received(ask, records.size());
    if (records.empty()) {
        // An empty first page means there are no days at all, an empty later page that the end was
        // reached. Either way the days on screen stay.
        ToastChannel::show(ask.page == m_pager.firstPage() ? kEmptyFirstPage : kNoMorePages);
        return;
    }
    // The old days are dropped only now that new ones are in hand, so a refused or empty refresh
    // doesn't blank the list.
    if (ask.replaces) {
        data = Json::array();
        AttendanceRecord::storeFirstPage(records);
    }
    ListPager::appendNew(data, records, "id");
    reloadData();
    // reloadData has just set the month label from the newest day. If the table is scrolled down,
    // this sets it again from the row now at the top.
    scrollViewDidScroll(*tableView);
}

void AttendanceUserListView::dataFailed(const Json& error, int)
{
    auto ask = m_pager.askOf(error);
    if (!ask) {
        if (auto host = delegate.lock())
            host->stopAnim();
        return;
    }
    m_pager.failed(*ask);
    ToastChannel::show(AttendanceRecord::networkFailure);
    stopAnim();
}

void AttendanceUserListView::reloadData()
{
    // Data[0] is read below, so an empty list returns here and leaves the labels as they were.
    if (data.empty())
        return;
    const Json& newest = data[0];
    todayDate->setText(AttendanceRecord::dayText(newest, "DATE", AttendanceRecord::monthFormat));
    todayDay->setText(AttendanceRecord::dayText(newest, "DATE", AttendanceRecord::dayFormat));
    todayWeek->setText(json::text(newest, "WEEKDAY"));
    todayInTime->setText(AttendanceRecord::momentText(newest, "inTime", AttendanceRecord::timeFormat));
    todayOutTime->setText(AttendanceRecord::momentText(newest, "outTime", AttendanceRecord::timeFormat));
    // With a single day there are no rows beneath the label, so it keeps its present text.
    if (data.size() > 1)
        listDate->setText(AttendanceRecord::dayText(newest, "DATE", AttendanceRecord::monthFormat));
    tableView->reloadData();
}

int AttendanceUserListView::numberOfRowsInSection(TableView&, int)
{
    // One record is taken by the header: 20 records give 19 rows. Empty data is handled apart, as
    // subtracting would give -1.
    return data.empty() ? 0 : static_cast<int>(data.size()) - 1;
}

std::shared_ptr<TableViewCell> AttendanceUserListView::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    // The cast relies on setUp having registered AttendanceUserListCell under this identifier.
    auto cell = std::static_pointer_cast<AttendanceUserListCell>(table.dequeueReusableCellWithIdentifier(AttendanceUserListCell::kIdentifier, indexPath));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // Row 0 shows record 1, because record 0 is in the header. Taps use the same shift.
    const Json& record = data.at(static_cast<std::size_t>(indexPath.row + 1));
    cell->day->setText(AttendanceRecord::dayText(record, "DATE", AttendanceRecord::dayFormat));
    cell->week->setText(json::text(record, "WEEKDAY"));
    cell->inTime->setText(AttendanceRecord::momentText(record, "inTime", AttendanceRecord::timeFormat));
    cell->outTime->setText(AttendanceRecord::momentText(record, "outTime", AttendanceRecord::timeFormat));
    // Rows 0 to 5 are records 1 to 6, the ones itemClick opens, and get the darker grey; row 6 is
    // record 7 and is lighter. Keep this test in step with the one in itemClick.
    const Color color = indexPath.row < kLastOpenRecord ? Color::rgb(133, 133, 133) : Color::rgb(207, 207, 207);
    // Set for every row, since a reused cell still has the colour of its previous one.
    for (const auto& part : { cell->day, cell->week, cell->inTime, cell->outTime })
        part->setTextColor(color);
    return cell;
}

std::optional<double> AttendanceUserListView::heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

void AttendanceUserListView::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) { itemClick(indexPath.row + 1); }

void AttendanceUserListView::scrollViewDidScroll(ScrollView& scrollView)
{
    const double y = scrollView.contentOffset().y;
    const auto count = static_cast<double>(data.size());
    // A negative offset comes from pulling the list down past its top; the label then keeps its
    // month.
    if (data.empty() || y < 0 || y > count * kRowHeight)
        return;
    // An offset of 130 is in row 2 (130 / 60), which is record 3. The range test above lets
    // slightly too much through: with 5 records an offset of 300 passes and gives 6, so the index
    // is checked again before use.
    const auto i = static_cast<std::size_t>(y / kRowHeight) + 1;
    if (i < data.size())
        listDate->setText(AttendanceRecord::dayText(data[i], "DATE", AttendanceRecord::monthFormat));
}

// The tag counts records, not rows: 0 is the header day.
void AttendanceUserListView::itemClick(const Control& sender) { itemClick(sender.tag()); }

void AttendanceUserListView::itemClick(int recordIndex)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. The
    // last test covers lists shorter than the seven records that may open.
    if (recordIndex < 0 || recordIndex > kLastOpenRecord || static_cast<std::size_t>(recordIndex) >= data.size())
        return;
    // Uses the same person and type as send, so the detail screen asks about the person whose days
    // are listed.
    auto detail = std::make_shared<AttendanceUserDetailViewController>(
        json::text(data[static_cast<std::size_t>(recordIndex)], "DATE"), AttendanceRecord::ownListUserId(), AttendanceRecord::userType());
    if (const auto& nav = AppDelegate::shared()->Nav1())
        nav->pushViewController(detail, true);
}

}
