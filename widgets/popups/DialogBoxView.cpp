/*
 * Shows a dialog on a dimmed overlay, itself a control, over a given parent view or else on the
 * first window. show rebuilds the dialog from the current container view and button titles and
 * animates it in; close animates it out, then empties and removes the overlay. Measuring has an
 * order: countScreenSize sets the button row heights that countDialogSize reads. Button taps go to
 * the delegate and then to the callback, and the dialog can be its own delegate. Keyboard and
 * rotation notifications move or turn the dialog, not the overlay.
 */
#include "widgets/popups/DialogBoxView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/Window.h"
#include "widgets/popups/PopupHost.h"

#include <cmath>
#include <numbers>

namespace vorlo {

namespace {

constexpr double kDefaultWidth = 300;
constexpr double kDefaultHeight = 150;
constexpr double kRowHeight = 50;
constexpr double kCornerRadius = 7;
constexpr double kStartScale = 1.3;
constexpr double kEndScale = 0.6;
constexpr double kMotionRange = 10;
const Color kBorderGrey = Color::rgb(198, 198, 198);

bool isLandscape(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
}

}

DialogBoxView::DialogBoxView()
    : Control(Rect { 0, 0, Screen::main().size().width, Screen::main().size().height })
{
    observe();
}

DialogBoxView::DialogBoxView(std::shared_ptr<View> parentView)
    : DialogBoxView()
{
    if (parentView)
        setFrame(parentView->frame());
    setParentView(parentView);
}

void DialogBoxView::setParentView(const std::shared_ptr<View>& view)
{
    m_parentView = view;
    // The flag remembers that a parent was given even after the weak pointer has expired; show
    // then adds the overlay nowhere instead of turning to the window.
    m_hasParentView = view != nullptr;
}

DialogBoxView::~DialogBoxView() = default;

void DialogBoxView::observe()
{
    auto& center = NotificationCenter::defaultCenter();
    // The tokens are members: no handler runs once the dialog has gone.
    m_observers.push_back(center.addObserver(Device::OrientationDidChangeNotification, [this](const Notification& n) { deviceOrientationDidChange(n); }));
    m_observers.push_back(center.addObserver(Keyboard::WillShowNotification, [this](const Notification& n) { keyboardWillShow(n); }));
    m_observers.push_back(center.addObserver(Keyboard::WillHideNotification, [this](const Notification& n) { keyboardWillHide(n); }));
}

std::shared_ptr<DialogBoxViewDelegate> DialogBoxView::delegate() const
{
    // A flag stands for the dialog as its own delegate: weak_from_this is still empty in a
    // constructor, and a shared pointer to itself would keep the dialog alive for good.
    if (m_delegateIsSelf)
        return std::const_pointer_cast<DialogBoxView>(std::static_pointer_cast<const DialogBoxView>(shared_from_this()));
    return m_delegate.lock();
}

void DialogBoxView::setDelegate(std::weak_ptr<DialogBoxViewDelegate> delegate)
{
    // Passing an empty pointer leaves no delegate at all, so the dialog's own answer, which closes
    // it, no longer applies.
    m_delegateIsSelf = false;
    m_delegate = std::move(delegate);
}

// The angle, in radians, by which an overlay on the window turns to match the status bar; portrait
// and unlisted orientations give 0.
double DialogBoxView::statusBarAngle()
{
    switch (Application::shared().statusBarOrientation()) {
    case InterfaceOrientation::PortraitUpsideDown:
        return std::numbers::pi;
    case InterfaceOrientation::LandscapeRight:
        return std::numbers::pi / 2;
    case InterfaceOrientation::LandscapeLeft:
        return 3 * std::numbers::pi / 2;
    default:
        return 0;
    }
}

// Besides returning the size, this sets the button row to 50 and the dividing line to 1, or both
// to 0 without buttons. In landscape the sides are swapped, so 320 by 568 counts as 568 by 320.
Size DialogBoxView::countScreenSize()
{
    bool hasButtons = !m_buttonTitles.empty();
    s_buttonHeight = hasButtons ? kRowHeight : 0;
    s_buttonSpacerHeight = hasButtons ? 1 : 0;
    Size size = Screen::main().size();
    if (isLandscape(Application::shared().statusBarOrientation()))
        std::swap(size.width, size.height);
    return size;
}

// Uses the heights left by the last countScreenSize: the default 300 by 150 container with buttons
// makes a dialog of 300 by 201.
Size DialogBoxView::countDialogSize() const
{
    Size container = m_containerView ? m_containerView->frame().size : Size { kDefaultWidth, kDefaultHeight };
    return { container.width, container.height + s_buttonHeight + s_buttonSpacerHeight };
}

void DialogBoxView::styleDialog(View& dialog) const
{
    auto gradient = GradientLayer::layer();
    // The gradient copies the bounds as they are now, so the dialog must already have its final
    // size. Index 0 puts it beneath the content.
    gradient->setFrame(dialog.bounds());
    gradient->setColors({ Color::rgb(218, 218, 218), Color::rgb(233, 233, 233), Color::rgb(218, 218, 218) });
    gradient->setCornerRadius(kCornerRadius);
    dialog.layer()->insertSublayer(gradient, 0);

    auto& layer = *dialog.layer();
    layer.setCornerRadius(kCornerRadius);
    layer.setBorderColor(kBorderGrey);
    layer.setBorderWidth(1);
    layer.setShadowColor(Color::black());
    layer.setShadowRadius(12);
    layer.setShadowOpacity(0.1);
    layer.setShadowOffset({ -6, -6 });
}

std::shared_ptr<View> DialogBoxView::createContainerView()
{
    // The default container is stored in the member, so a later show uses the same one.
    if (!m_containerView)
        m_containerView = std::make_shared<View>(Rect { 0, 0, kDefaultWidth, kDefaultHeight });
    Size screen = countScreenSize();
    Size dialogSize = countDialogSize();
    setFrame({ 0, 0, screen.width, screen.height });

    auto dialog = std::make_shared<View>(Rect { (screen.width - dialogSize.width) * 0.5, (screen.height - dialogSize.height) * 0.5,
        dialogSize.width, dialogSize.height });
    styleDialog(*dialog);

    // With buttons under the default container the line sits at 201 - 50 - 1 = 150, right below
    // the content; without buttons its height is 0.
    auto line = std::make_shared<View>(Rect { 0, dialogSize.height - s_buttonHeight - s_buttonSpacerHeight, dialogSize.width, s_buttonSpacerHeight });
    line->setBackgroundColor(kBorderGrey);
    dialog->addSubview(line);
    dialog->addSubview(m_containerView);
    addButtonsToView(*dialog);
    return dialog;
}

void DialogBoxView::addButtonsToView(View& container)
{
    if (m_buttonTitles.empty())
        return;
    // Two buttons on a 300-point dialog get 150 each. The early return keeps the divisor from
    // being zero.
    double width = container.bounds().width() / static_cast<double>(m_buttonTitles.size());
    double top = container.bounds().height() - kRowHeight;
    for (std::size_t i = 0; i < m_buttonTitles.size(); ++i) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({ static_cast<double>(i) * width, top, width, kRowHeight });
        // The tag carries the title's index, which the delegate and the callback receive.
        button->setTag(static_cast<int>(i));
        button->setTitle(m_buttonTitles[i], ControlState::Normal);
        button->setTitleColor(Color::rgb(0, 128, 255), ControlState::Normal);
        button->setTitleColor(Color::rgb(51, 51, 51, 0.5), ControlState::Highlighted);
        button->titleLabel()->setFont(Font::boldSystemFont(14));
        button->layer()->setCornerRadius(kCornerRadius);
        // Weak, because the dialog owns the buttons and a strong pointer would make them own it in
        // turn.
        std::weak_ptr<View> weak = weak_from_this();
        button->addTarget([weak](Control& sender) {
            if (auto dialog = std::static_pointer_cast<DialogBoxView>(weak.lock()))
                dialog->dialogBoxButtonTouchUpInside(sender);
        }, ControlEvent::TouchUpInside);
        container.addSubview(button);
    }
}

void DialogBoxView::applyMotionEffects()
{
    // System versions up to 6.1 get no effects; the list stays empty, as show left it.
    if (Device::current().systemVersionNumber() <= 6.1)
        return;
    m_motionEffects = { { "center.x", true, -kMotionRange, kMotionRange }, { "center.y", false, -kMotionRange, kMotionRange } };
}

void DialogBoxView::show()
{
    if (ScreenScope::isLeft())
        return;
    // A repeated show replaces the old dialog, so changed titles or a new container take effect.
    if (m_dialogView)
        m_dialogView->removeFromSuperview();
    m_motionEffects.clear();
    m_dialogView = createContainerView();
    if (m_useMotionEffects)
        applyMotionEffects();

    // The starting state of the entry: the dialog is half opaque and 1.3 times its size, and
    // settles to full opacity and normal size while the backdrop darkens.
    m_dialogView->setAlpha(0.5);
    m_dialogView->setTransform(AffineTransform::scale(kStartScale, kStartScale));
    setBackgroundColor(Color::rgb(0, 0, 0, 0));
    addSubview(m_dialogView);

    if (m_hasParentView) {
        if (auto parent = m_parentView.lock())
            parent->addSubview(shared_from_this());
    } else {
        // Turning happens about the centre: an overlay of 568 by 320 turned by a quarter has a
        // frame of 320 by 568 at (124, -124), so the origin is put back to 0, 0.
        setTransform(AffineTransform::rotation(statusBarAngle()));
        Rect turned = frame();
        setFrame({ 0, 0, turned.width(), turned.height() });
        if (auto window = PopupHost::firstWindow())
            window->addSubview(shared_from_this());
        // The earlier target goes first, or each show would add one more close to a single tap. 0
        // stands for no target.
        if (m_outsideTouchTarget)
            removeTarget(m_outsideTouchTarget);
        m_outsideTouchTarget = 0;
        if (m_outsideTouchEnabled)
            m_outsideTouchTarget = addTarget([](Control& sender) { static_cast<DialogBoxView&>(sender).close(); }, ControlEvent::TouchUpInside);
    }

    auto dialog = m_dialogView;
    View::animate(animationDuration, 0, AnimationOption::CurveEaseInOut, [this, dialog] {
        setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
        dialog->setAlpha(1);
        dialog->setTransform(AffineTransform::identity());
    });
}

void DialogBoxView::close()
{
    auto dialog = m_dialogView;
    if (dialog)
        dialog->setAlpha(1);
    std::weak_ptr<View> weak = weak_from_this();
    // Finished or interrupted, the overlay leaves: a dialog is never left on the screen.
    View::animate(animationDuration, 0, AnimationOption::CurveEaseInOut, [this, dialog] {
        setBackgroundColor(Color::rgb(0, 0, 0, 0));
        if (dialog) {
            // Scaling builds on the present transform, so a dialog turned after a rotation keeps
            // its turn while it shrinks.
            dialog->setTransform(dialog->transform().scaled(kEndScale, kEndScale));
            dialog->setAlpha(0);
        }
    }, [weak](bool) {
        auto overlay = weak.lock();
        if (!overlay)
            return;
        // The loop runs over a copy, since each removal changes the overlay's own list.
        auto subviews = overlay->subviews();
        for (auto& subview : subviews)
            subview->removeFromSuperview();
        overlay->removeFromSuperview();
    });
}

void DialogBoxView::handleTap(Point location)
{
    // Taps on the dialog end here, so only those beside it can reach the closing target. The frame
    // is in the overlay's coordinates only while the overlay is the superview, hence that test.
    // With the dialog at (10, 183.5) and 300 by 201 in size, a tap at (160, 280) is swallowed and
    // one at (160, 100) goes on.
    if (m_dialogView && m_dialogView->superview().get() == this && m_dialogView->frame().contains(location))
        return;
    Control::handleTap(location);
}

void DialogBoxView::dialogBoxButtonTouchUpInside(Control& sender)
{
    // The delegate may drop the dialog's last owner; keep lets the callback after it still use the
    // object.
    auto keep = shared_from_this();
    if (auto target = delegate())
        target->dialogBoxButtonTouchUpInside(*this, sender.tag());
    if (onButtonTouchUpInside)
        onButtonTouchUpInside(*this, sender.tag());
}

void DialogBoxView::dialogBoxButtonTouchUpInside(DialogBoxView& dialog, int clickedButtonAtIndex)
{
    Log::info("DialogBoxView", format("Button Clicked! %d, %d", clickedButtonAtIndex, dialog.tag()));
    // The dialog's answer as its own delegate: whichever button was tapped, it closes.
    dialog.close();
}

void DialogBoxView::keyboardWillShow(const Notification& notification)
{
    if (!m_dialogView)
        return;
    Size screen = countScreenSize();
    Rect keyboard = Keyboard::beginFrame(notification);
    // In landscape the rectangle's width is taken as the keyboard's height, matching the swapped
    // sides in countScreenSize.
    double keyboardHeight = isLandscape(Application::shared().statusBarOrientation()) ? keyboard.width() : keyboard.height();
    auto dialog = m_dialogView;
    View::animate(animationDuration, 0, AnimationOption::CurveEaseInOut, [dialog, screen, keyboardHeight] {
        Rect f = dialog->frame();
        // Centres the dialog in the space above the keyboard: with a screen height of 568 and a
        // keyboard of 253, a dialog 201 high moves to (568 - 253 - 201) / 2 = 57.
        dialog->setFrame({ (screen.width - f.width()) * 0.5, (screen.height - keyboardHeight - f.height()) * 0.5, f.width(), f.height() });
    });
}

void DialogBoxView::keyboardWillHide(const Notification&)
{
    if (!m_dialogView)
        return;
    Size screen = countScreenSize();
    auto dialog = m_dialogView;
    View::animate(animationDuration, 0, AnimationOption::CurveEaseInOut, [dialog, screen] {
        // Moving only the centre leaves the dialog's size and any turn as they are.
        dialog->setCenter({ screen.width * 0.5, screen.height * 0.5 });
    });
}

void DialogBoxView::deviceOrientationDidChange(const Notification&)
{
    if (m_hasParentView || !m_dialogView)
        return;
    // The turn given in show is read back from the overlay's matrix, and the dialog makes up the
    // difference: shown in portrait and now in LandscapeRight, it turns by pi / 2. For an overlay
    // turned by 3 * pi / 2, atan2 returns -pi / 2; the two differ by a full turn, so the result
    // looks the same.
    double overlayTurn = std::atan2(transform().b, transform().a);
    double angle = statusBarAngle() - overlayTurn;
    auto dialog = m_dialogView;
    View::animate(animationDuration, 0, AnimationOption::CurveEaseInOut, [dialog, angle] {
        dialog->setTransform(AffineTransform::rotation(angle));
    });
}

}
