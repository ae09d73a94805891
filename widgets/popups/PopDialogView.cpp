/*
 * Builds an alert card in code and runs it from arrival to removal. Adding the card to a view
 * triggers willMoveToSuperview, which lays the backdrop and starts the arrival animation;
 * didMoveToSuperview then raises the card above it. Button and backdrop taps all lead through
 * dismissAlert to the overridden removeFromSuperview, which drops the backdrop at once and
 * animates the card out. Only finishClosing really detaches the card, and it clears the callbacks
 * too. The m_closing flag keeps a second removal from starting another animation.
 */
#include "widgets/popups/PopDialogView.h"

#include "platform/media/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <numbers>

namespace vorlo {

namespace {

constexpr double kAnimationDuration = 0.35;
// The turn the card arrives with, and the turn it leaves with (anticlockwise for the left button).
const double kArrivalTurn = -1 / (2 * std::numbers::pi);
// About 0.21 radians, or 12 degrees; the arrival turn is about 9 degrees the other way.
const double kLeavingTurn = 2 / (3 * std::numbers::pi);

constexpr Color kTitleColor = Color::rgb(56, 64, 71);
constexpr Color kRightColor = Color::rgb(250, 80, 116);
constexpr Color kLeftColor = Color::rgb(230, 230, 230);
constexpr Color kSingleColor = Color::rgb(28, 211, 159);
// The platform's grouped-table background and dark grey.
constexpr Color kSeparatorColor = Color::rgb(239, 239, 244);
constexpr Color kDarkGray = Color::white(1.0 / 3);

}

PopDialogView::PopDialogView(std::optional<std::string> title, std::string contentText, std::optional<std::string> leftButtonTitle,
    std::optional<std::string> rightButtonTitle)
    : PopDialogView({ .height = alertHeight(), .buttonTop = 106 }, std::move(title), std::move(contentText),
          std::move(leftButtonTitle), std::move(rightButtonTitle))
{
}

PopDialogView::PopDialogView(const Layout& layout, std::optional<std::string> title, std::string contentText,
    std::optional<std::string> leftButtonTitle, std::optional<std::string> rightButtonTitle)
    : m_layout(layout)
{
    // build reads m_layout.buttonTop, so the layout has to be stored before it runs.
    build(title, contentText, leftButtonTitle, rightButtonTitle);
}

void PopDialogView::build(const std::optional<std::string>& title, const std::string& contentText,
    const std::optional<std::string>& leftTitle, const std::optional<std::string>& rightTitle)
{
    const double width = alertWidth();
    layer()->setCornerRadius(6);
    setBackgroundColor(Color::whiteColor());

    m_alertTitleLabel = std::make_shared<Label>(Rect { 0, 15, width, 25 });
    m_alertTitleLabel->setFont(Font::boldSystemFont(14));
    m_alertTitleLabel->setTextColor(kTitleColor);
    m_alertTitleLabel->setTextAlignment(TextAlignment::Center);
    m_alertTitleLabel->setText(title.value_or(""));
    addSubview(m_alertTitleLabel);

    if (title) {
        auto separator = std::make_shared<View>(Rect { 12, m_alertTitleLabel->frame().maxY() + 5, width - 24, 1 });
        separator->setBackgroundColor(kSeparatorColor);
        addSubview(separator);
    }

    // The title ends at 15 + 25 = 40, so this gives 40 / 2 + 20 = 40. The message takes 40 to 100,
    // leaving 6 above buttons placed at 106.
    double contentTop = m_alertTitleLabel->frame().maxY() / 2 + 20;
    m_alertContentLabel = std::make_shared<Label>(Rect { 8, contentTop, width - 16, 60 });
    m_alertContentLabel->setNumberOfLines(0);
    m_alertContentLabel->setTextAlignment(TextAlignment::Center);
    m_alertContentLabel->setTextColor(Color::black());
    m_alertContentLabel->setFont(Font::systemFont(12));
    m_alertContentLabel->setText(contentText);
    addSubview(m_alertContentLabel);

    const double top = m_layout.buttonTop;
    // Both layouts are centred in the 245 width. Two buttons: 10.5 + 107 + 10 gap + 107 + 10.5.
    // One button: 42.5 + 160 + 42.5. The frames are fixed numbers, so they must change together
    // with alertWidth.
    if (leftTitle) {
        m_leftBtn = makeButton({ 10.5, top, 107, 34 }, kLeftColor, *leftTitle, kDarkGray);
        m_rightBtn = makeButton({ 127.5, top, 107, 34 }, kRightColor, rightTitle.value_or(""), Color::whiteColor());
        m_leftBtn->addTarget(this, &PopDialogView::leftBtnClicked, ControlEvent::TouchUpInside);
    } else {
        m_rightBtn = makeButton({ 42.5, top, 160, 34 }, kSingleColor, rightTitle.value_or(""), Color::whiteColor());
    }
    m_rightBtn->addTarget(this, &PopDialogView::rightBtnClicked, ControlEvent::TouchUpInside);

    setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin | Autoresizing::FlexibleTopMargin
        | Autoresizing::FlexibleBottomMargin);
}

std::shared_ptr<Button> PopDialogView::makeButton(const Rect& frame, const Color& color, const std::string& title, const Color& titleColor)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setBackgroundImage(Image::imageWithColor(color), ControlState::Normal);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(titleColor, ControlState::Normal);
    button->titleLabel()->setFont(Font::boldSystemFont(13));
    button->setClipsToBounds(true);
    // Half the 34 height, which makes the ends of the button full half circles.
    button->layer()->setCornerRadius(17);
    addSubview(button);
    return button;
}

std::shared_ptr<ViewController> PopDialogView::appRootViewController()
{
    auto window = Application::shared().keyWindow();
    auto top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void PopDialogView::show()
{
    if (ScreenScope::isLeft())
        return;
    auto top = appRootViewController();
    if (!top)
        return;
    auto view = top->view();
    double width = view->bounds().width();
    // Any turn is cleared first so that the frame is given to an upright card. With a height of
    // 150 the card starts at -180, its bottom edge 30 above the top of the screen.
    setTransform(AffineTransform::identity());
    setFrame({ (width - alertWidth()) * 0.5, startTop(), alertWidth(), m_layout.height });
    view->addSubview(shared_from_this());
}

void PopDialogView::willMoveToSuperview(View* newSuperview)
{
    // A null superview means the card is being taken out, which needs neither a backdrop nor an
    // arrival animation.
    if (!newSuperview)
        return;
    layDownBackdrop(*newSuperview);
    setTransform(AffineTransform::rotation(kArrivalTurn));
    Size size = newSuperview->bounds().size;
    // The resting place in the middle of the parent: in a 375 by 667 parent the card lands at x
    // 65, y 258.5.
    Rect centre { (size.width - alertWidth()) * 0.5, (size.height - m_layout.height) * 0.5, alertWidth(), m_layout.height };
    View::animate(kAnimationDuration, 0, AnimationOption::CurveEaseIn, [this, centre] {
        setTransform(AffineTransform::identity());
        setFrame(centre);
    });
}

void PopDialogView::didMoveToSuperview()
{
    // The backdrop went in first; the card lies on top of it.
    if (auto parent = superview(); parent && m_backImageView)
        parent->bringSubviewToFront(shared_from_this());
}

void PopDialogView::layDownBackdrop(View& parent)
{
    if (!m_backImageView) {
        m_backImageView = std::make_shared<View>(parent.bounds());
        m_backImageView->setBackgroundColor(Color::black());
        m_backImageView->setAlpha(0.45);
        m_backImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        // The card owns the backdrop, which owns this recognizer. A strong reference back to the
        // card would close a cycle and keep all three alive.
        std::weak_ptr<View> weak = weak_from_this();
        m_backImageView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto card = std::static_pointer_cast<PopDialogView>(weak.lock()))
                card->dismissAlert();
        }));
    }
    parent.addSubview(m_backImageView);
}

void PopDialogView::removeFromSuperview()
{
    // The backdrop goes before the card has moved, so the screen brightens as the card falls.
    // Resetting the pointer makes layDownBackdrop build a new one if the card is added again.
    if (m_backImageView) {
        m_backImageView->View::removeFromSuperview();
        m_backImageView.reset();
    }
    // Without a parent there is nothing to animate in, so the base removal runs directly and the
    // callbacks stay set.
    auto parent = superview();
    if (!parent) {
        View::removeFromSuperview();
        return;
    }
    // The card keeps its superview during the closing animation, so another call can get this far;
    // it must not restart the fall.
    if (m_closing)
        return;
    m_closing = true;
    Size size = parent->bounds().size;
    Rect below { (size.width - alertWidth()) * 0.5, size.height, alertWidth(), m_layout.height };
    double turn = m_leftLeave ? -kLeavingTurn : kLeavingTurn;
    // The completion handler holds the card strongly, so it outlives the animation even if the
    // caller has let go of it.
    auto self = std::static_pointer_cast<PopDialogView>(shared_from_this());
    // Finished or interrupted, the card leaves: a card is never left lying on the screen.
    View::animate(kAnimationDuration, 0, AnimationOption::CurveEaseOut, [this, below, turn] {
        setFrame(below);
        setTransform(AffineTransform::rotation(turn));
    }, [self](bool) { self->finishClosing(); });
}

void PopDialogView::finishClosing()
{
    m_closing = false;
    // Calls the base version on purpose: the override would find a parent and a cleared m_closing,
    // and start the closing animation again.
    View::removeFromSuperview();
    // Gone for good: the callbacks (and the screens they hold) go with it.
    leftBlock = nullptr;
    rightBlock = nullptr;
    dismissBlock = nullptr;
}

void PopDialogView::dismissAlert()
{
    // The callbacks are free to drop the last outside reference to the card, so this one keeps it
    // alive until the method returns.
    auto keep = shared_from_this();
    removeFromSuperview();
    if (dismissBlock)
        dismissBlock();
}

void PopDialogView::leftBtnClicked()
{
    auto keep = shared_from_this();
    // Set before dismissAlert because removeFromSuperview reads it to choose the direction of the
    // turn. The dismiss callback therefore runs before the button's own one. A backdrop tap leaves
    // the flag as it was, false on a new card.
    m_leftLeave = true;
    dismissAlert();
    if (leftBlock)
        leftBlock();
}

void PopDialogView::rightBtnClicked()
{
    auto keep = shared_from_this();
    m_leftLeave = false;
    dismissAlert();
    if (rightBlock)
        rightBlock();
}

void PopDialogView::showConfirmDialog(const AppSeams::ConfirmDialog& dialog)
{
    if (auto& show = AppSeams::shared().showPopDialog) {
        show(dialog);
        return;
    }
    // An empty left title has to become a missing one, since build tests for presence and would
    // otherwise draw a blank left button.
    std::optional<std::string> left;
    if (!dialog.leftTitle.empty())
        left = dialog.leftTitle;
    auto card = std::make_shared<PopDialogView>(dialog.title, dialog.message, left, dialog.rightTitle);
    card->leftBlock = dialog.leftAction;
    card->rightBlock = dialog.rightAction;
    card->show();
}

}
