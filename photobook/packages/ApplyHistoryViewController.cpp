/*
 * Loads the user's custom-album orders page by page and shows each one as a grouped section of
 * four rows. loadData and the table footer both get an Ask from m_pager and pass it to send; the
 * reply comes back through dataComplete or dataFailed, which match it to its ask before touching
 * anything. A matched ask is then reported to the pager as received or failed. The table callbacks
 * read m_CustomAlbumOrderArr directly, so a change to it must be followed by reloadData.
 */
#include "photobook/packages/ApplyHistoryViewController.h"

#include "albums/requests/PrivateAlbumService.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace vorlo {

namespace {

// Shown by dataFailed, where no server text is at hand; a refused answer shows its own "failInfo"
// instead.
constexpr const char* transportFailure = "数据获取失败，请检查网络连接";
// Counted in UTF-16 units: "yyyy-MM-dd HH:mm:ss" has 19, and the first 16 leave "yyyy-MM-dd
// HH:mm".
constexpr std::size_t shownTimeLength = 16;

// The detail colour a value-1 cell starts with.
Color defaultDetailColor()
{
    // Read once from a throwaway cell and kept, so that a reused cell which was red or grey can be
    // set back to the platform's own colour.
    static const Color colour = TableViewCell(TableViewCellStyle::Value1).detailTextLabel()->textColor();
    return colour;
}

}

void ApplyHistoryViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initView();
}

void ApplyHistoryViewController::initView()
{
    titleLabel()->setText(kTitle);
    // The table must exist before loadData, because dataComplete calls reloadData on it without a
    // null check.
    initTableView();
    loadData();
}

void ApplyHistoryViewController::initTableView()
{
    const Size screen = Screen::main().size();
    m_tTableView = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height }, TableViewStyle::Grouped);
    // shared_from_this needs the screen to be held by a shared_ptr already, so none of this can
    // move into a constructor.
    auto self = std::static_pointer_cast<ApplyHistoryViewController>(shared_from_this());
    m_tTableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_tTableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    // The screen owns the table and the table owns the footer closure; a strong capture would keep
    // both alive for good.
    std::weak_ptr<ApplyHistoryViewController> weak = self;
    m_tTableView->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->getPrivateAlbumList();
    });
    view()->addSubview(m_tTableView);
}

void ApplyHistoryViewController::loadData()
{
    // Created on the first load and used again for later ones.
    if (!m_PrivateAlbumServ)
        m_PrivateAlbumServ = std::make_shared<PrivateAlbumService>(std::static_pointer_cast<BaseServiceDelegate>(
            std::static_pointer_cast<ApplyHistoryViewController>(shared_from_this())));
    send(m_pager.refresh());
}

void ApplyHistoryViewController::getPrivateAlbumList()
{
    if (auto ask = m_pager.loadMore())
        send(*ask);
    else if (m_tTableView)
        m_tTableView->footerEndRefreshing();
}

void ApplyHistoryViewController::send(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    // The ask travels with the request, which lets askOf recognise it again in the answer or the
    // error.
    m_PrivateAlbumServ->setParam(ask.carried());
    m_PrivateAlbumServ->PrivateAlbumOrderRecords(MD5::md5(DeviceIdTool::UDID16()), user->account, json::integerValue(user->userId),
        json::integerValue(user->userType), ask.page);
}

void ApplyHistoryViewController::finishLoading()
{
    if (m_tTableView)
        m_tTableView->footerEndRefreshing();
}

void ApplyHistoryViewController::dataComplete(const Json& result, int tag)
{
    if (tag != PrivateAlbumService::orderRecordsTag)
        return;
    // An answer that no longer belongs to an ask, such as one superseded by a refresh, is dropped
    // before the footer or the list changes.
    auto ask = m_pager.askOf(result);
    if (!ask)
        return;
    finishLoading();
    // A screen already left takes this path even for a successful answer, so its list stays as it
    // was while the pager still learns that the ask has ended.
    if (hasBeenLeft() || !ResponseEnvelope::hasSuccessResult(result)) {
        m_pager.failed(*ask);
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    const Json& list = json::member(result, "resultInfo");
    const bool rows = list.is_array() && !list.empty();
    // The raw length of the list is reported, before malformed or repeated records are dropped:
    // ten records with two repeats count as ten. Zero keeps the pager on the same page.
    m_pager.received(*ask, rows ? list.size() : 0);
    if (rows) {
        ListEmptyView::dismissFromSuperView(view());
        // Cleared only once new records are in hand, so a failed or empty refresh leaves the old
        // orders on screen.
        if (ask->replaces)
            m_CustomAlbumOrderArr.clear();
        std::vector<CustomAlbumOrderRecord> page;
        for (const Json& record : list)
            if (record.is_object())
                page.emplace_back(record);
        // Records are matched by order number; an empty number gives a null key instead of an
        // empty string.
        ListPager::appendNew(m_CustomAlbumOrderArr, std::move(page),
            [](const CustomAlbumOrderRecord& record) { return record.orderNo.empty() ? Json() : Json(record.orderNo); });
        m_tTableView->reloadData();
    } else if (m_CustomAlbumOrderArr.empty()) {
        // Reached only when nothing has been loaded at all; an empty later page leaves the shown
        // orders alone.
        const Size screen = Screen::main().size();
        ListEmptyView::show({ 0, 0, screen.width, screen.height }, view());
    }
}

void ApplyHistoryViewController::dataFailed(const Json& error, int tag)
{
    if (tag != PrivateAlbumService::orderRecordsTag)
        return;
    auto ask = m_pager.askOf(error);
    if (!ask)
        return;
    m_pager.failed(*ask);
    finishLoading();
    ToastChannel::show(transportFailure);
}

int ApplyHistoryViewController::numberOfSectionsInTableView(TableView&) { return static_cast<int>(m_CustomAlbumOrderArr.size()); }

// Must agree with the rows that cellForRowAtIndexPath tells apart.
int ApplyHistoryViewController::numberOfRowsInSection(TableView&, int) { return 4; }

std::shared_ptr<TableViewCell> ApplyHistoryViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // A reused cell may come from any other row, so each case below sets both texts and the detail
    // colour.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, kCellIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setFont(Font::systemFont(14));
    cell->detailTextLabel()->setFont(Font::systemFont(14));
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= m_CustomAlbumOrderArr.size())
        return cell;
    const CustomAlbumOrderRecord& record = m_CustomAlbumOrderArr[static_cast<std::size_t>(indexPath.section)];
    switch (indexPath.row) {
    case 0:
        cell->textLabel()->setText(record.orderNo);
        cell->detailTextLabel()->setText(record.status);
        cell->detailTextLabel()->setTextColor(record.status == kRunningStatus ? kRunningColor : defaultDetailColor());
        break;
    case 1:
        // Widened before the addition, so a photoNum near the 32-bit limit cannot overflow; a
        // photoNum of 20 is shown as 30.
        cell->textLabel()->setText(format("%@(%d张)", record.packageName, static_cast<long long>(record.photoNum) + 10));
        cell->detailTextLabel()->setText(format("%.2f元", record.teacherPrice));
        cell->detailTextLabel()->setTextColor(kLightGrey);
        break;
    case 2:
        cell->textLabel()->setText("申请人");
        cell->detailTextLabel()->setText(record.customerName);
        cell->detailTextLabel()->setTextColor(kLightGrey);
        break;
    default:
        cell->textLabel()->setText("申请时间");
        cell->detailTextLabel()->setText(utf16Length(record.customTime) > shownTimeLength ? utf16Prefix(record.customTime, shownTimeLength) : record.customTime);
        cell->detailTextLabel()->setTextColor(kLightGrey);
        break;
    }
    return cell;
}

std::optional<double> ApplyHistoryViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

std::optional<double> ApplyHistoryViewController::heightForHeaderInSection(TableView&, int) { return 1.0; }

void ApplyHistoryViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
}

}
