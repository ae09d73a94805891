/*
 * Builds a popup for a growth level and animates it onto the top-most screen. initWithLevel lays
 * out the content and works out kPopWidth and kPopHeight; show adds the popup to the host view,
 * which leads to willMoveToSuperview, where the backdrop goes in and the growth starts from those
 * sizes. The button and the backdrop both end in dismiss.
 */
#include "mall/growth/VLLevelUpView.h"

#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/media/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace vorlo {

std::shared_ptr<VLLevelUpView> VLLevelUpView::initWithLevel(long level)
{
    // The popup has to be owned by a shared_ptr before initView runs, because initView takes
    // weak_from_this for the button. The private Passkey leaves this factory as the way in for
    // outside code, though make_shared needs a public constructor.
    auto popup = std::make_shared<VLLevelUpView>(Passkey {});
    popup->initView(level);
    return popup;
}

void VLLevelUpView::initView(long level)
{
    const Size screen = Screen::main().size();
    kPopWidth = screen.width - 80;
    setBackgroundColor(Color::whiteColor());
    layer()->setCornerRadius(8);
    setClipsToBounds(true);

    // On a screen 375 points wide kPopWidth is 295, so the picture is 245 wide and 156.8 high.
    const double pictureWidth = kPopWidth - 50;
    m_picture = std::make_shared<ImageView>(Rect { 25, 20, pictureWidth, pictureWidth * 0.64 });
    m_picture->setImage(Image::imageNamed("level_up"));
    addSubview(m_picture);

    m_levelLabel = std::make_shared<Label>(Rect { 0, m_picture->frame().maxY() + 20, kPopWidth, 40 });
    m_levelLabel->setText(format("LV%ld", level));
    m_levelLabel->setFont(Font::boldSystemFont(24));
    m_levelLabel->setTextAlignment(TextAlignment::Center);
    m_levelLabel->setTextColor(Color::rgb(234, 130, 118));
    addSubview(m_levelLabel);

    m_button = std::make_shared<Button>(ButtonType::Custom, Rect { 15, m_levelLabel->frame().maxY() + 20, kPopWidth - 30, 40 });
    m_button->setTitle("好的", ControlState::Normal);
    m_button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_button->layer()->setCornerRadius(20);
    m_button->setClipsToBounds(true);
    m_button->setBackgroundColor(UITool::mainYellowColor());
    std::weak_ptr<View> weak = weak_from_this();
    m_button->addTarget(
        [weak](Control&) {
            if (auto popup = std::static_pointer_cast<VLLevelUpView>(weak.lock()))
                popup->clickAction();
        },
        ControlEvent::TouchUpInside);
    addSubview(m_button);

    // The height follows from the stacked frames: with the 156.8 point picture the label ends at
    // 236.8, the button at 296.8, and the popup is 316.8 high.
    kPopHeight = m_button->frame().maxY() + 20;
    // An empty frame at the screen's centre; as the popup clips to its bounds, its content stays
    // hidden until the growth.
    setFrame({ screen.width * 0.5, screen.height * 0.5, 0, 0 });
}

std::shared_ptr<ViewController> VLLevelUpView::appRootViewController()
{
    auto window = Application::shared().keyWindow();
    auto top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void VLLevelUpView::show()
{
    if (auto top = appRootViewController())
        top->view()->addSubview(shared_from_this());
}

void VLLevelUpView::willMoveToSuperview(View* newSuperview)
{
    // A null superview means the popup is being taken out. Going on would put up a new backdrop
    // during dismiss.
    if (!newSuperview)
        return;
    auto top = appRootViewController();
    auto host = top ? top->view() : nullptr;
    if (!host)
        return;
    const Size size = host->bounds().size;
    // The backdrop joins the host before the popup itself does, so it lies beneath the popup.
    if (!m_backImageView) {
        m_backImageView = std::make_shared<View>(Rect { 0, 0, size.width, size.height });
        m_backImageView->setBackgroundColor(Color::black());
        m_backImageView->setAlpha(0.45);
        m_backImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        std::weak_ptr<View> weak = weak_from_this();
        m_backImageView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto popup = std::static_pointer_cast<VLLevelUpView>(weak.lock()))
                popup->dismiss();
        }));
        host->addSubview(m_backImageView);
    }
    const double w = size.width;
    const double h = size.height;
    std::weak_ptr<View> weak = weak_from_this();
    // The first step overshoots by 10 points on each side: a 295 wide popup on a 375 wide host
    // goes to x 30 and width 315, then settles at x 40 and width 295.
    View::animate(kGrowDuration, 0, AnimationOption::CurveEaseIn,
        [this, w, h] { setFrame({ (w - kPopWidth) * 0.5 - 10, (h - kPopHeight) * 0.5 - 10, kPopWidth + 20, kPopHeight + 20 }); },
        [weak, w, h](bool) {
            // The popup may have been dismissed and released while it was still growing.
            auto popup = std::static_pointer_cast<VLLevelUpView>(weak.lock());
            if (!popup)
                return;
            View::animate(kSettleDuration, 0, AnimationOption::CurveEaseIn, [&popup, w, h] {
                popup->setFrame({ (w - popup->kPopWidth) * 0.5, (h - popup->kPopHeight) * 0.5, popup->kPopWidth, popup->kPopHeight });
            });
        });
}

void VLLevelUpView::dismiss()
{
    if (m_backImageView) {
        m_backImageView->removeFromSuperview();
        m_backImageView.reset();
    }
    // Comes last because the view tree may hold the last lasting reference to the popup, as after
    // initWithLevel(5)->show().
    removeFromSuperview();
}

void VLLevelUpView::clickAction() { dismiss(); }

}
