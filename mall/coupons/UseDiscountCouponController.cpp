/*
 * Hosts two child pages side by side in a paging scroll view and keeps a two-segment bar in step
 * with it. A tap on a segment scrolls the pages, and scrolling in turn moves the underline and the
 * selected segment, so the scroll offset drives what the bar shows. The children report back
 * through delegates: one passes on a chosen coupon id, which goes to the order, the other a count,
 * which goes into a segment title. The order's values are copied into the children once, while the
 * view loads, so they must be set before that.
 */
#include "mall/coupons/UseDiscountCouponController.h"

#include "mall/coupons/InstructionsController.h"
#include "mall/coupons/NotDiscountCouponController.h"
#include "mall/coupons/canUseDiscountController.h"

#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"

#include <cmath>

namespace vorlo {

UseDiscountCouponController::UseDiscountCouponController() = default;

UseDiscountCouponController::~UseDiscountCouponController() = default;

void UseDiscountCouponController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(kTitle);
    const Size screen = Screen::main().size();
    const double W = screen.width;
    const auto& button = rightBtn();
    button->setFrame({ W - 70, 8, 60, 30 });
    button->layer()->setCornerRadius(5);
    button->titleLabel()->setFont(Font::systemFont(14));
    button->setBackgroundColor(Color::rgb(0, 0, 0, 0.3));
    button->setTitle("使用说明", ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    button->setEnabled(true);
    // The button keeps this closure and the controller keeps the button, so a strong capture would
    // hold the controller alive in a cycle.
    std::weak_ptr<ViewController> weak = weak_from_this();
    button->addTarget(
        [weak](Control&) {
            if (auto self = std::static_pointer_cast<UseDiscountCouponController>(weak.lock()))
                self->rightButtonClickAction();
        },
        ControlEvent::TouchUpInside);

    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, W, screen.height - 64 });
    m_scrollView->setPagingEnabled(true);
    // The content is two screens wide, one for each page: 750 on a 375 point screen. With paging
    // on, a swipe comes to rest at offset 0 or 375.
    m_scrollView->setContentSize({ 2 * W, screen.height - 64 });
    m_scrollView->setBounces(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    auto self = std::static_pointer_cast<UseDiscountCouponController>(shared_from_this());
    m_scrollView->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(self));
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    view()->setBackgroundColor(Color::whiteColor());
    view()->addSubview(m_scrollView);

    const Rect scroll = m_scrollView->frame();
    m_canUseDiscountVC = std::make_shared<canUseDiscountController>();
    // The delegate and the order's values are set before the page's view is first asked for below,
    // so that they are in place whenever the page loads.
    m_canUseDiscountVC->setDelegate(std::static_pointer_cast<CanuseDiscountDelegate>(self));
    m_canUseDiscountVC->setAmount(m_amount);
    m_canUseDiscountVC->setType(m_type);
    m_canUseDiscountVC->setCpID(m_cpID);
    addChildViewController(m_canUseDiscountVC);
    // The page starts below the segment bar and gives up its height: on a 667 point screen the
    // scroll view is 603 high and the page 553.
    m_canUseDiscountVC->view()->setFrame({ 0, kBarHeight, scroll.width(), scroll.height() - kBarHeight });
    m_scrollView->addSubview(m_canUseDiscountVC->view());

    m_notUseDiscountVC = std::make_shared<NotDiscountCouponController>();
    m_notUseDiscountVC->setAmount(m_amount);
    m_notUseDiscountVC->setType(m_type);
    addChildViewController(m_notUseDiscountVC);
    m_notUseDiscountVC->setDelegate(std::static_pointer_cast<NotCanuseDiscountDelegate>(self));
    // One page width to the right, so it comes into sight at offset W. It gets no coupon id, since
    // nothing can be chosen on it.
    m_notUseDiscountVC->view()->setFrame({ scroll.width(), kBarHeight, scroll.width(), scroll.height() - kBarHeight });
    m_scrollView->addSubview(m_notUseDiscountVC->view());

    addSegmentBar();
}

void UseDiscountCouponController::addSegmentBar()
{
    const double W = Screen::main().size().width;
    // The two empty strings only fix the number of segments; setSegmentTitles fills them in below.
    m_segmentControl = std::make_shared<SegmentedControl>(std::vector<std::string> { {}, {} }, Rect { 0, 0, W, kBarHeight });
    m_segmentControl->setBackgroundColor(Color::whiteColor());
    // A clear tint hides the control's own selection marking, and both states share one text
    // style, so the underline alone shows the current page.
    m_segmentControl->setTintColor(Color::clear());
    for (ControlStates state : { ControlStates(ControlState::Normal), ControlStates(ControlState::Selected) })
        m_segmentControl->setTitleTextAttributes(Font::boldSystemFont(15), Color::black(), state);
    m_segmentControl->setSelectedSegmentIndex(0);
    setSegmentTitles();
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_segmentControl->addTarget(
        [weak](Control&) {
            if (auto self = std::static_pointer_cast<UseDiscountCouponController>(weak.lock()))
                self->segmentChanged();
        },
        ControlEvent::ValueChanged);
    // The underline sits at the bottom of the bar (45 + 5 = 50) and is half a screen less 60 wide,
    // which leaves 30 free on each side within its segment. The start at 30 must match the base
    // used in scrollViewDidScroll.
    m_lineView = std::make_shared<View>(Rect { 30, 45, W / 2 - 60, 5 });
    m_lineView->setBackgroundColor(UITool::mainBlueColor());
    m_segmentControl->addSubview(m_lineView);
    view()->addSubview(m_segmentControl);
}

// Needs the bar to exist. The first count is what setCanUseCouponCount was given; that setter does
// not redraw, so a value set later shows only at the next call here. The second count arrives as a
// double and is cast to match %lu, so 3.0 reads as 3.
void UseDiscountCouponController::setSegmentTitles()
{
    m_segmentControl->setTitle(format("可使用优惠券(%d)", m_canUseCouponCount), 0);
    m_segmentControl->setTitle(format("不可使用优惠券(%lu)", static_cast<unsigned long>(m_disCount)), 1);
}

void UseDiscountCouponController::segmentChanged()
{
    const double W = Screen::main().size().width;
    // Segment 1 on a 375 point screen scrolls to x = 375. The animated scroll reports back through
    // scrollViewDidScroll, which slides the underline along.
    m_scrollView->setContentOffset({ m_segmentControl->selectedSegmentIndex() * W, 0 }, true);
}

void UseDiscountCouponController::scrollViewDidScroll(ScrollView& scrollView)
{
    // Other scroll views are ignored, and so are movements reported before addSegmentBar has made
    // the underline.
    if (&scrollView != m_scrollView.get() || !m_lineView)
        return;
    const double W = Screen::main().size().width;
    const double offset = scrollView.contentOffset().x;
    Rect line = m_lineView->frame();
    // A full page of scrolling moves the underline by half a screen. With W and the view both 375
    // wide, offset 0 gives 30, offset 187.5 gives 123.75 and offset 375 gives 217.5, which is 30
    // into the second half.
    line.origin.x = 30 + offset / view()->bounds().width() * W / 2;
    m_lineView->setFrame(line);
    // Rounding down keeps the first segment selected until the second page is fully in: 374 / 375
    // gives 0 and 375 / 375 gives 1.
    m_segmentControl->setSelectedSegmentIndex(static_cast<int>(std::floor(offset / W)));
}

void UseDiscountCouponController::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    // Settles the selection once more where a swipe comes to rest.
    if (&scrollView == m_scrollView.get())
        m_segmentControl->setSelectedSegmentIndex(static_cast<int>(std::floor(scrollView.contentOffset().x / view()->bounds().width())));
}

void UseDiscountCouponController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Done after the base class has run, so the button ends up visible on every appearance.
    rightBtn()->setHidden(false);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void UseDiscountCouponController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void UseDiscountCouponController::rightButtonClickAction()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<InstructionsController>(), true);
}

void UseDiscountCouponController::passValue(int couponId)
{
    // Kept even when the order is gone, so cpID() gives the latest choice. Closing the screen is
    // not done here.
    m_cpID = couponId;
    if (auto order = m_delegate.lock())
        order->UseDiscountPassValue(couponId);
}

void UseDiscountCouponController::passCount(double count)
{
    // The titles are redrawn at once, since the count can arrive after the bar was first drawn.
    m_disCount = count;
    setSegmentTitles();
}

}
