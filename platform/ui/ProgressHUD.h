// ProgressHUD: an overlay over a view: a dark rounded box with a spinner and a text (a progress
// overlay that takes the touches), or with the text alone (a hint that lets touches through and
// usually hides itself). It can be moved from the centre by an offset, keeps a margin around its
// content and can remove itself from its superview when hidden.
//
//     auto hud = ProgressHUD::showHUDAddedTo(view, true);
//     hud->setLabelText("正在下载…");
//     ...
//     hud->hide(true);
#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vorlo {

class ActivityIndicatorView;
class Label;

class ProgressHUD : public View {
public:
    enum class Mode { Indeterminate, Text };

    // Seconds that an animated show or hide takes.
    static constexpr double animationDuration = 0.3;

    explicit ProgressHUD(const Rect& frame = {});
    // A new overlay covering `view`, added to it and shown.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    const std::string& labelText() const;
    void setLabelText(std::string text);
    double margin() const { return m_margin; }
    void setMargin(double margin) { m_margin = margin; setNeedsLayout(); }
    // The box's offset from the overlay's centre.
    double xOffset() const { return m_xOffset; }
    void setXOffset(double offset) { m_xOffset = offset; setNeedsLayout(); }
    double yOffset() const { return m_yOffset; }
    void setYOffset(double offset) { m_yOffset = offset; setNeedsLayout(); }
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool removes) { m_removeOnHide = removes; }

    void show(bool animated);
    void hide(bool animated);
    // Hides after `delay` seconds on the run loop's clock (unless shown again meanwhile).
    void hide(bool animated, double delay);
    bool isShowing() const { return m_showing; }

    // The box that holds the spinner and the text, in the overlay's coordinates.
    Rect boxFrame() const;
    const std::shared_ptr<ActivityIndicatorView>& indicator() const { return m_indicator; }
    const std::shared_ptr<Label>& label() const { return m_label; }

    // A text-only overlay passes touches to the views below it.
    std::shared_ptr<View> hitTest(Point point) override;

protected:
    void layoutSubviews() override;

private:
    void finishHide();

    Mode m_mode { Mode::Indeterminate };
    double m_margin { 20 };
    double m_xOffset { 0 };
    double m_yOffset { 0 };
    bool m_removeOnHide { false };
    bool m_showing { false };
    unsigned m_generation { 0 };
    std::shared_ptr<View> m_box;
    std::shared_ptr<ActivityIndicatorView> m_indicator;
    std::shared_ptr<Label> m_label;
};

}
