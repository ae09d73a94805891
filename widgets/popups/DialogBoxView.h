// DialogBoxView: a full-screen overlay that shows a caller's container view inside a grey gradient
// dialog with an optional row of buttons. It zooms in from 1.3 times its size and out to 0.6 times,
// follows the keyboard and the interface orientation, and can close on a touch outside the dialog.
//
//     auto box = std::make_shared<DialogBoxView>();
//     box->setContainerView(form);
//     box->setButtonTitles({ "取消", "确定" });
//     box->onButtonTouchUpInside = [](DialogBoxView& dialog, int index) { ... };
//     box->show();
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class DialogBoxView;

struct DialogBoxViewDelegate {
    virtual ~DialogBoxViewDelegate() = default;
    virtual void dialogBoxButtonTouchUpInside(DialogBoxView& /*dialog*/, int /*clickedButtonAtIndex*/) { }
};

class DialogBoxView : public Control, public DialogBoxViewDelegate {
public:
    // A parallax effect on the dialog's centre, along one tilt axis.
    struct MotionEffect {
        std::string keyPath;
        bool horizontal { true };
        double minimumRelativeValue { 0 };
        double maximumRelativeValue { 0 };
        bool operator==(const MotionEffect&) const = default;
    };

    static constexpr double animationDuration = 0.2;

    // init: full-screen; the dialog is its own delegate; watches orientation and keyboard.
    DialogBoxView();
    // initWithParentView: the overlay takes the parent's frame and goes into it instead of the window.
    explicit DialogBoxView(std::shared_ptr<View> parentView);
    ~DialogBoxView() override;

    // Held weakly: the parent holds the overlay while it is shown.
    std::shared_ptr<View> parentView() const { return m_parentView.lock(); }
    void setParentView(const std::shared_ptr<View>& view);
    const std::shared_ptr<View>& containerView() const { return m_containerView; }
    void setContainerView(std::shared_ptr<View> view) { m_containerView = std::move(view); }
    void setSubView(std::shared_ptr<View> view) { setContainerView(std::move(view)); }
    const std::shared_ptr<View>& dialogView() const { return m_dialogView; }
    const std::vector<std::string>& buttonTitles() const { return m_buttonTitles; }
    void setButtonTitles(std::vector<std::string> titles) { m_buttonTitles = std::move(titles); }
    // Not retained. Without a call to setDelegate the dialog is its own delegate; null sets none.
    std::shared_ptr<DialogBoxViewDelegate> delegate() const;
    void setDelegate(std::weak_ptr<DialogBoxViewDelegate> delegate);
    bool useMotionEffects() const { return m_useMotionEffects; }
    void setUseMotionEffects(bool use) { m_useMotionEffects = use; }
    bool outsideTouchEnabled() const { return m_outsideTouchEnabled; }
    void setOutsideTouchEnabled(bool enabled) { m_outsideTouchEnabled = enabled; }
    // The motion effects applied to the dialog at the last show.
    const std::vector<MotionEffect>& dialogMotionEffects() const { return m_motionEffects; }

    // Also told of every button press, after the delegate.
    std::function<void(DialogBoxView& dialog, int index)> onButtonTouchUpInside;

    // Builds the dialog (again on every call) and zooms it in.
    void show();
    // Zooms the dialog out, then takes everything out of the view tree.
    void close();
    void dialogBoxButtonTouchUpInside(Control& sender);
    // The dialog's own delegate behaviour: a diagnostic line, then close.
    void dialogBoxButtonTouchUpInside(DialogBoxView& dialog, int clickedButtonAtIndex) override;

    std::shared_ptr<View> createContainerView();
    void addButtonsToView(View& container);
    Size countDialogSize() const;
    Size countScreenSize();
    void applyMotionEffects();

    void deviceOrientationDidChange(const Notification& notification);
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide(const Notification& notification);

    // Shared by all dialogs, recomputed whenever a screen size is counted.
    static double buttonHeight() { return s_buttonHeight; }
    static double buttonSpacerHeight() { return s_buttonSpacerHeight; }

protected:
    // A touch on the dialog belongs to the dialog; only touches outside it reach the overlay.
    void handleTap(Point location) override;

private:
    void observe();
    void styleDialog(View& dialog) const;
    static double statusBarAngle();

    inline static double s_buttonHeight { 0 };
    inline static double s_buttonSpacerHeight { 0 };

    std::weak_ptr<View> m_parentView;
    bool m_hasParentView { false };
    std::shared_ptr<View> m_containerView;
    std::shared_ptr<View> m_dialogView;
    std::vector<std::string> m_buttonTitles;
    std::weak_ptr<DialogBoxViewDelegate> m_delegate;
    bool m_delegateIsSelf { true };
    bool m_useMotionEffects { false };
    bool m_outsideTouchEnabled { false };
    std::vector<MotionEffect> m_motionEffects;
    TargetId m_outsideTouchTarget { 0 };
    std::vector<ObserverToken> m_observers;
};

}
