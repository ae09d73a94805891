/*
 * Loads one list of coupons when the view loads and shows it in a table, leaving the cells and the
 * empty text to subclasses. viewDidLoad builds the table and sends the request; success and
 * failure both arrive in listAnswered, which on success fills m_discountArray through prepare and
 * then calls pageTaken. The type and amount are read when the request is made, so they have to be
 * set before the view loads.
 */
#include "mall/coupons/DiscountCouponPage.h"

#include "mall/coupons/DiscountCouponCells.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

DiscountCouponPage::DiscountCouponPage(int couponType)
    : m_couponType(couponType)
{
}

DiscountCouponPage::~DiscountCouponPage() = default;

void DiscountCouponPage::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::rgb(239, 239, 244));
    const Rect page = view()->bounds();
    m_tableView = std::make_shared<TableView>(Rect { 0, 0, page.width(), tableHeight(page.height()) });
    // tableHeight is asked once, for the page's present size; the mask lets the table follow later
    // changes of it.
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(Color::rgb(239, 239, 244));
    auto self = std::static_pointer_cast<DiscountCouponPage>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_tableView);
    m_discountArray.clear();
    getCouponList();
}

void DiscountCouponPage::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    backBtn()->removeFromSuperview();
    rightBtn()->removeFromSuperview();
}

void DiscountCouponPage::getCouponList()
{
    HttpRequestData request;
    request.data["couponType"] = m_couponType;
    request.data["type"] = m_type;
    request.data["amount"] = m_amount;
    // Both handlers hold the page weakly, so a reply that comes after the page has gone is
    // dropped.
    std::weak_ptr<ViewController> weak = weak_from_this();
    VLBaseRequest::requestDictionaryWithPostURL("app/creditMall/getCanUsedCouponList", request.data,
        [weak](const Json& answer) {
            if (auto self = std::static_pointer_cast<DiscountCouponPage>(weak.lock()))
                self->listAnswered(&answer);
        },
        [weak] {
            if (auto self = std::static_pointer_cast<DiscountCouponPage>(weak.lock()))
                self->listAnswered(nullptr);
        });
}

void DiscountCouponPage::listAnswered(const Json* answer)
{
    if (!answer) {
        ToastChannel::show(kNetworkFailure);
        return;
    }
    // A refusal leaves the records and the table as they are and does not reach pageTaken; without
    // failInfo it shows nothing.
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        if (auto failInfo = json::text(*answer, "failInfo"); !failInfo.empty())
            ToastChannel::show(failInfo);
        return;
    }
    const Json& items = json::member(*answer, "resultInfo");
    // In a successful reply, a resultInfo that is empty or not an array counts as no coupons and
    // brings up the empty view.
    if (items.is_array() && !items.empty()) {
        ListEmptyView::dismissFromSuperView(m_tableView);
        for (const Json& item : items) {
            VLCanUsedCoupon coupon = VLCanUsedCoupon::modelWithDic(item);
            // prepare works on the local record, which is then moved into the list, so what a
            // subclass sets there is what gets stored.
            prepare(coupon);
            m_discountArray.push_back(std::move(coupon));
        }
    } else {
        const Size screen = Screen::main().size();
        ListEmptyView::show({ 0, 0, screen.width, screen.height }, m_tableView, false);
        ListEmptyView::setTitleText(emptyText());
    }
    m_tableView->reloadData();
    // Comes after the reload, so a subclass can work on a table that has been told of the new
    // rows. It runs for an empty list too.
    pageTaken();
}

int DiscountCouponPage::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_discountArray.size()); }

std::optional<double> DiscountCouponPage::heightForRowAtIndexPath(TableView&, const IndexPath&) { return DiscountCouponCell::kRowHeight; }

std::optional<double> DiscountCouponPage::heightForHeaderInSection(TableView&, int) { return 8; }

}
