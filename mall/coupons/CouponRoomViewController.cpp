/*
 * Runs the screen of free coupons: the base class hands records to takeRecords, and the table
 * draws m_dataSource through CouponRoomCell. A tap goes by the button's tag to
 * loadCouponFetchData, which takes a ticket from the shared SendLedger and posts the claim. The
 * result returns by another path, the ledger's observer, which calls claimEnded to update the
 * records. That a claim is under way is not stored here; cellForRowAtIndexPath asks the ledger
 * when it draws a row.
 */
#include "mall/coupons/CouponRoomViewController.h"

#include "mall/coupons/CouponRoomCell.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ListPager.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

CouponRoomViewController::CouponRoomViewController() = default;

CouponRoomViewController::~CouponRoomViewController() = default;

void CouponRoomViewController::viewDidLoad()
{
    CouponPagedScreen::viewDidLoad();
    titleLabel()->setText(kTitle);
    view()->setBackgroundColor(Color::whiteColor());
    const Size screen = Screen::main().size();
    m_tableview = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 });
    m_tableview->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // shared_from_this needs a controller that a shared_ptr already owns, so this setup could not
    // move into the constructor.
    auto self = std::static_pointer_cast<CouponRoomViewController>(shared_from_this());
    m_tableview->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableview->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_tableview);
    showLoadingAnimation(true);
    // The table must exist by now, because reloadList and pagedList use m_tableview.
    tableHeaderRefresh();
    addRefreshViews();
    // The observer holds the screen weakly, so a callback kept by the shared ledger does not keep
    // a closed room alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_claimsWatch = SendLedger::shared().observe([weak](const std::string& key, const Json& answer) {
        if (auto self = std::static_pointer_cast<CouponRoomViewController>(weak.lock()))
            self->claimEnded(key, answer);
    });
}

std::string CouponRoomViewController::claimKey(const Json& couponId) { return SendLedger::key("couponFetch", couponId); }

void CouponRoomViewController::viewWillAppear(bool animated)
{
    CouponPagedScreen::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void CouponRoomViewController::viewWillDisappear(bool animated)
{
    CouponPagedScreen::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

std::shared_ptr<ScrollView> CouponRoomViewController::pagedList() const { return m_tableview; }

void CouponRoomViewController::addPageParameters(Json& parameters, int page) const { parameters["pageIndex"] = page; }

void CouponRoomViewController::takeRecords(const Json& records, bool replace)
{
    if (replace)
        m_dataSource.clear();
    // Items that are not objects are skipped, and a_id is handed to appendNew as the key of a
    // record.
    std::vector<CouponRoomModel> page;
    for (const Json& item : records)
        if (item.is_object())
            page.push_back(CouponRoomModel::modelWithDic(item));
    ListPager::appendNew(m_dataSource, std::move(page), [](const CouponRoomModel& coupon) { return coupon.a_id; });
}

void CouponRoomViewController::reloadList() { m_tableview->reloadData(); }

int CouponRoomViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_dataSource.size()); }

std::optional<double> CouponRoomViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return CouponRoomCell::kRowHeight; }

std::shared_ptr<TableViewCell> CouponRoomViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<CouponRoomCell>(tableView.dequeueReusableCellWithIdentifier(CouponRoomCell::kNibName));
    if (!cell)
        cell = CouponRoomCell::fromNib();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->fatchButton->setTag(indexPath.row);
    // A reused button still carries the handler from its earlier use. Without this step handlers
    // would pile up, and one tap would run them all.
    cell->fatchButton->removeTarget(nullptr);
    std::weak_ptr<ViewController> weak = weak_from_this();
    cell->fatchButton->addTarget(
        [weak](Control& sender) {
            if (auto self = std::static_pointer_cast<CouponRoomViewController>(weak.lock()))
                self->fatchButtonAction(static_cast<Button&>(sender));
        },
        ControlEvent::TouchUpInside);
    if (auto row = static_cast<std::size_t>(indexPath.row); row < m_dataSource.size()) {
        cell->setModel(m_dataSource[row]);
        // Must follow setModel, which turns the button on for a coupon that can still be claimed;
        // done earlier, the switch to off would be overwritten.
        if (SendLedger::shared().isBusy(claimKey(m_dataSource[row].a_id)))
            cell->fatchButton->setEnabled(false);
    }
    return cell;
}

void CouponRoomViewController::fatchButtonAction(Button& sender) { loadCouponFetchData(sender.tag()); }

void CouponRoomViewController::loadCouponFetchData(int row)
{
    // The row comes from a button's tag, so it is checked against the list as it stands now.
    if (row < 0 || static_cast<std::size_t>(row) >= m_dataSource.size())
        return;
    // The answer is for this coupon, wherever its row is by then.
    const Json couponId = m_dataSource[static_cast<std::size_t>(row)].a_id;
    auto ticket = SendLedger::shared().start(claimKey(couponId));
    if (!ticket)
        return;
    // Redraws once the ledger has the claim, so that cellForRowAtIndexPath finds it busy and turns
    // the button off before the answer comes.
    m_tableview->reloadData();
    HttpRequestData request;
    request.data["account"] = UserInfo::sharedUserInfo()->account;
    request.data["couponId"] = couponId;
    // What the claim did reaches every room through the ledger; this room tells the person.
    SendLedger::post(*ticket, "app/creditMall/couponFetch", request.data, [](const Json* answer) {
        if (!answer)
            ToastChannel::show(kNetworkFailure);
        else if (auto failInfo = json::text(*answer, "failInfo"); !ResponseEnvelope::hasSuccessResult(*answer) && !failInfo.empty())
            ToastChannel::show(failInfo);
    });
}

void CouponRoomViewController::claimEnded(const std::string& key, const Json& answer)
{
    bool ours = false;
    const bool claimed = answer.is_object() && ResponseEnvelope::hasSuccessResult(answer);
    const Json& figures = json::member(answer, "resultInfo");
    for (CouponRoomModel& record : m_dataSource) {
        if (claimKey(record.a_id) != key)
            continue;
        // Set for a failed claim too: its figures stay as they were, but the row must be redrawn
        // for its button to come on again.
        ours = true;
        if (!claimed)
            continue;
        // The redraw derives the ticket's state from these figures: 2 claimed of 3 at a rate of 40
        // leaves the button on and the badge at 1.
        record.alreadyNum = json::member(figures, "alreadyNum");
        record.limitNum = json::member(figures, "limitNum");
        record.rate = json::member(figures, "rate");
    }
    if (ours)
        m_tableview->reloadData();
}

}
