/*
 * Offers the coupons usable on an order as a single-choice list and reports the choice back.
 * m_cpID holds the chosen id and 0 stands for no coupon. prepare turns that id into a coupon's
 * isSelected flag, taps change nothing but the flags, and sureAction turns the flags back into an
 * id for the delegate before closing the screen.
 */
#include "mall/coupons/canUseDiscountController.h"

#include "mall/coupons/DiscountCouponCells.h"

#include "core/shell/ToastChannel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

namespace vorlo {

canUseDiscountController::canUseDiscountController()
    : DiscountCouponPage(0)
{
}

void canUseDiscountController::viewDidLoad()
{
    DiscountCouponPage::viewDidLoad();
    const Rect page = view()->bounds();
    // The button fills the strip that tableHeight leaves free under the table: of kBarHeight's 64
    // points, 12 lie above the button, 40 are the button and 12 remain below.
    m_sureButton = std::make_shared<Button>(ButtonType::Custom, Rect { 20, page.height() - kBarHeight + 12, page.width() - 40, 40 });
    m_sureButton->setBackgroundColor(Color::rgb(70, 210, 219));
    m_sureButton->layer()->setCornerRadius(15);
    m_sureButton->setTitle("确定", ControlState::Normal);
    m_sureButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_sureButton->titleLabel()->setFont(Font::boldSystemFont(17));
    // The screen owns the button and the button owns this handler, so a strong capture would form
    // a cycle that keeps the screen alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_sureButton->addTarget(
        [weak](Control&) {
            if (auto self = std::static_pointer_cast<canUseDiscountController>(weak.lock()))
                self->sureAction();
        },
        ControlEvent::TouchUpInside);
    m_sureButton->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    view()->addSubview(m_sureButton);
}

void canUseDiscountController::viewWillAppear(bool animated)
{
    DiscountCouponPage::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void canUseDiscountController::viewWillDisappear(bool animated)
{
    DiscountCouponPage::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void canUseDiscountController::prepare(VLCanUsedCoupon& coupon)
{
    // A coupon without an id keeps the flag it came with.
    if (!json::isNull(coupon.couponId))
        coupon.isSelected = json::intValue(coupon.couponId) == m_cpID;
}

std::shared_ptr<TableViewCell> canUseDiscountController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<canUseDiscountTableViewCell>(tableView.dequeueReusableCellWithIdentifier(canUseDiscountTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = canUseDiscountTableViewCell::fromNib();
    // The bounds check also stops a negative row, which the cast turns into a huge index.
    if (auto row = static_cast<std::size_t>(indexPath.row); row < m_discountArray.size())
        cell->setModel(m_discountArray[row]);
    return cell;
}

void canUseDiscountController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_discountArray.size())
        return;
    // Read before the loop clears the flags. Read afterwards it would be false for the chosen row
    // too, and a second tap could not clear it.
    const bool wasSelected = m_discountArray[row].isSelected;
    for (VLCanUsedCoupon& coupon : m_discountArray)
        coupon.isSelected = false;
    m_discountArray[row].isSelected = !wasSelected;
    tableView.reloadData();
}

void canUseDiscountController::sureAction()
{
    // With an empty list m_cpID stays as setCpID left it; with coupons but none flagged it becomes
    // 0.
    if (!m_discountArray.empty()) {
        auto chosen = std::find_if(m_discountArray.begin(), m_discountArray.end(), [](const VLCanUsedCoupon& coupon) { return coupon.isSelected; });
        m_cpID = chosen == m_discountArray.end() ? 0 : json::intValue(chosen->couponId);
    }
    if (auto delegate = m_delegate.lock())
        delegate->passValue(m_cpID);
    if (m_cpID == 0)
        ToastChannel::show(kNoneChosen);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

}
