/*
 * Supplies the user's own coupon list on top of the shared card screen, adding a button that opens
 * the history and a product sheet that opens when a card is tapped. The base class asks this one
 * to register and fill the cards. The sheet is held only weakly, so it lives as long as something
 * else, such as the view it is shown on, keeps it; each use must lock it first.
 */
#include "mall/coupons/VLMyCouponController.h"

#include "mall/coupons/CouponCardCell.h"
#include "mall/coupons/CouponProductSheet.h"
#include "mall/coupons/HistoryViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace vorlo {

VLMyCouponController::VLMyCouponController()
    : CouponCardsScreen(0, kTitle)
{
}

VLMyCouponController::~VLMyCouponController() = default;

void VLMyCouponController::viewDidLoad()
{
    CouponCardsScreen::viewDidLoad();
    const auto& button = rightBtn();
    button->setFrame({ Screen::main().size().width - 65, 8, 55, 30 });
    button->layer()->setCornerRadius(5);
    button->setBackgroundColor(Color::rgb(0, 0, 0, 0.3));
    button->setTitle("历史", ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(15));
    // The button keeps the closure, so a strong capture would tie the controller and its button
    // into a cycle.
    std::weak_ptr<ViewController> weak = weak_from_this();
    button->addTarget(
        [weak](Control&) {
            if (auto self = std::static_pointer_cast<VLMyCouponController>(weak.lock()))
                self->rightButtonClickAction();
        },
        ControlEvent::TouchUpInside);
}

void VLMyCouponController::viewWillAppear(bool animated)
{
    CouponCardsScreen::viewWillAppear(animated);
    rightBtn()->setHidden(false);
    // Also runs on the way back from a pushed screen, so a sheet left open when the user moved on
    // is not still covering the cards.
    if (auto sheet = m_sheet.lock())
        sheet->close();
}

void VLMyCouponController::rightButtonClickAction()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<HistoryViewController>(), true);
}

void VLMyCouponController::registerCard(CollectionView& collectionView)
{
    // The identifier must be the one used for dequeuing below, or the list would have no class to
    // build the card from.
    collectionView.registerClass([](const std::string&) { return VLCouponViewCell::fromNib(); }, VLCouponViewCell::kReuseIdentifier);
}

std::shared_ptr<CollectionViewCell> VLMyCouponController::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VLCouponViewCell>(collectionView.dequeueReusableCellWithReuseIdentifier(VLCouponViewCell::kReuseIdentifier, indexPath));
    // The card is filled only when the cast worked and a record exists at this position; otherwise
    // it is returned as it is.
    if (const MyCouponModel* coupon = record(indexPath); cell && coupon)
        cell->setModel(*coupon);
    return cell;
}

void VLMyCouponController::didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    // The tapped card itself is looked up, because the sheet is opened with the type the card
    // holds. If the list has no such card at this position, the tap does nothing.
    auto cell = std::dynamic_pointer_cast<VLCouponViewCell>(collectionView.cellForItemAtIndexPath(indexPath));
    if (!cell)
        return;
    // The old sheet is closed before m_sheet is overwritten, since afterwards nothing here could
    // reach it and two sheets would lie on top of each other.
    if (auto shown = m_sheet.lock())
        shown->close();
    // The sheet gets the controller as a weak reference, so an open sheet does not keep a closed
    // screen alive.
    m_sheet = CouponProductSheet::show(*view(), cell->type(), weak_from_this());
}

std::shared_ptr<CouponProductSheet> VLMyCouponController::productSheet() const
{
    auto sheet = m_sheet.lock();
    // A sheet can outlive its removal while someone still holds it, so being alive is not enough:
    // it counts as shown only while it has a superview.
    return sheet && sheet->superview() ? sheet : nullptr;
}

}
