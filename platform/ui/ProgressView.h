// ProgressView: a thin bar filled to a fraction from 0 to 1.
#pragma once

#include "platform/ui/View.h"

namespace vorlo {

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
public:
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);

    ProgressViewStyle progressViewStyle() const { return m_style; }
    double progress() const { return m_progress; }
    // Clamped to 0..1; the bar shows the new value at once, animated or not.
    void setProgress(double progress, bool animated = false);
    const Color& progressTintColor() const { return m_progressTintColor; }
    void setProgressTintColor(const Color& color) { m_progressTintColor = color; }
    const Color& trackTintColor() const { return m_trackTintColor; }
    void setTrackTintColor(const Color& color) { m_trackTintColor = color; }

    Size sizeThatFits(const Size& size) const override { return { size.width, 2 }; }
    std::string debugText() const override;
    // The track and the tinted part up to the progress, as tall as the view.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

private:
    ProgressViewStyle m_style;
    double m_progress { 0 };
    Color m_progressTintColor { Color::rgb(0, 122, 255) };
    Color m_trackTintColor { Color::rgb(183, 183, 183) };
};

}
