/*
 * Fetches the class list and the day's counts with two requests and grows to the height its rows
 * need. create() builds the view and then wires it, because the wiring needs an owned object.
 * loadData() sends both requests through separate service objects, and their answers meet in
 * dataComplete(), where the tag chooses between header and table. A class answer with rows then
 * passes its height on from the table to this view and to the surrounding scroll view.
 */
#include "classlife/attendance/AttendanceSelClassView.h"

#include "classlife/attendance/AttendanceManViewController.h"
#include "classlife/attendance/AttendanceCountHeader.h"
#include "classlife/attendance/AttendanceNib.h"
#include "classlife/attendance/AttendanceRecord.h"
#include "classlife/attendance/AttendanceSelClassCell.h"
#include "classlife/attendance/AttendanceService.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {


}

AttendanceSelClassView::AttendanceSelClassView(const Rect& frame)
    : AttendanceCountedView(frame)
{
    tableView = std::make_shared<TableView>();
    // The table gets the full height of its rows in refreshScroll(), so the surrounding scroll
    // view does the scrolling.
    tableView->setScrollEnabled(false);
    addSubview(tableView);
}

std::shared_ptr<AttendanceSelClassView> AttendanceSelClassView::create(const Rect& frame)
{
    // A null from the nib loader is passed on to the caller without any set-up.
    auto view = attendanceNibView<AttendanceSelClassView>(kNibName, frame);
    if (view)
        view->setUp();
    return view;
}

void AttendanceSelClassView::setUp()
{
    // Needs an existing shared owner, which is why this isn't done in the constructor. The casts
    // below share that ownership.
    auto self = std::static_pointer_cast<AttendanceSelClassView>(shared_from_this());
    tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    tableView->registerClass([](const std::string&) { return std::make_shared<AttendanceSelClassCell>(); }, AttendanceSelClassCell::kIdentifier);
    m_header->showToday();
    service = std::make_shared<AttendanceService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    service2 = std::make_shared<AttendanceService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    // Fixes the top edge at 9 points under the header. refreshScroll() changes only the height and
    // relies on this position; until classes arrive the table is 0 high.
    tableView->setFrame({ 0, AttendanceCountHeader::kHeight + 9, bounds().width(), 0 });
}

void AttendanceSelClassView::layoutSubviews()
{
    AttendanceCountedView::layoutSubviews();
    const double w = bounds().width();
    m_header->setFrame({ 0, 0, w, AttendanceCountHeader::kHeight });
    // Only the width follows the view; the height set by refreshScroll() must survive a layout
    // pass.
    Rect table = tableView->frame();
    tableView->setFrame({ 0, table.y(), w, table.height() });
}

void AttendanceSelClassView::loadData()
{
    const auto imei = AttendanceService::deviceDigest();
    // One startAnim() goes with each request and one stopAnim() with each answer or failure, so a
    // host that counts them stays busy until both are back. A host that is gone is skipped.
    if (auto host = delegate.lock())
        host->startAnim();
    service->getClassess(imei, AttendanceRecord::userId(), AttendanceRecord::userType(), AttendanceRecord::schoolId());
    if (auto host = delegate.lock())
        host->startAnim();
    service2->kaoqinCount(imei, AttendanceRecord::userId(), AttendanceRecord::userType(), AttendanceRecord::schoolId(), std::nullopt,
        AttendanceService::childrenType);
}

void AttendanceSelClassView::stopAnim()
{
    if (auto host = delegate.lock())
        host->stopAnim();
}

void AttendanceSelClassView::dataComplete(const Json& result, int tag)
{
    const bool ok = ResponseEnvelope::hasSuccessResult(result);
    if (tag == AttendanceService::kaoqinCountTag || tag == AttendanceService::classesTag) {
        if (!ok) {
            ToastChannel::show(ResponseEnvelope::refusalText(result, AttendanceRecord::networkFailure));
        } else if (tag == AttendanceService::kaoqinCountTag) {
            m_header->showSummary(json::member(result, "resultInfo"));
        } else {
            classData = AttendanceRecord::dictionaries(result, "resultInfo");
            if (!classData.empty()) {
                tableView->reloadData();
                refreshScroll();
            } else {
                ToastChannel::show(kNoClasses);
            }
        }
    }
    // Reached after a refusal and an empty list as well, which keeps the host's starts and stops
    // balanced.
    stopAnim();
}

void AttendanceSelClassView::dataFailed(const Json&, int)
{
    ToastChannel::show(AttendanceRecord::networkFailure);
    stopAnim();
}

// Works from the inside out: 5 classes make a table of 5 * 60 = 300 points, and the view ends 9
// points below it, at header height + 9 + 300 + 9. The content size must come last, as it takes
// the finished height.
void AttendanceSelClassView::refreshScroll()
{
    Rect table = tableView->frame();
    table.size.height = static_cast<double>(classData.size()) * kRowHeight;
    tableView->setFrame(table);
    Rect own = frame();
    own.size.height = table.maxY() + 9;
    setFrame(own);
    // Without a superview, or with one of another kind, only the frames change.
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(superview()))
        scroll->setContentSize({ 0, own.height() });
}

int AttendanceSelClassView::numberOfRowsInSection(TableView&, int) { return static_cast<int>(classData.size()); }

std::shared_ptr<TableViewCell> AttendanceSelClassView::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    // The static cast holds because setUp() registered this identifier with exactly this cell
    // class.
    auto cell = std::static_pointer_cast<AttendanceSelClassCell>(table.dequeueReusableCellWithIdentifier(AttendanceSelClassCell::kIdentifier, indexPath));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->name->setText(json::text(classData.at(static_cast<std::size_t>(indexPath.row)), "className"));
    return cell;
}

std::optional<double> AttendanceSelClassView::heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

void AttendanceSelClassView::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    // With 3 classes, row 3 is dropped instead of being read past the end.
    if (row >= classData.size())
        return;
    auto screen = std::make_shared<AttendanceManViewController>(json::member(classData[row], "id"));
    // Without a navigation controller the new screen is simply released.
    if (const auto& nav = AppDelegate::shared()->Nav1())
        nav->pushViewController(screen, true);
}

}
