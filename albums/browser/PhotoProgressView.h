// PhotoProgressView: the loading ring of a browser page: a dark track disc with a light wedge that
// grows clockwise from 12 o'clock, rounded at both ends, its middle punched out.
//
//     auto ring = std::make_shared<PhotoProgressView>(Rect { 0, 0, 60, 60 });
//     ring->setProgress(0.25f);   // filled from 12 to 3 o'clock
#pragma once

#include "platform/foundation/Color.h"
#include "platform/ui/View.h"

#include <optional>

namespace vorlo {

class PhotoProgressView : public View {
public:
    explicit PhotoProgressView(const Rect& frame = {});

    float progress() const { return m_progress; }
    // A new value redraws the ring.
    void setProgress(float progress);
    // Black at 70 % until set.
    const Color& trackTintColor();
    void setTrackTintColor(const Color& color) { m_trackTintColor = color; }
    // White until set.
    const Color& progressTintColor();
    void setProgressTintColor(const Color& color) { m_progressTintColor = color; }

    void drawRect(cairo_t* cr, const Rect& rect) const override;

private:
    float m_progress { 0 };
    std::optional<Color> m_trackTintColor;
    std::optional<Color> m_progressTintColor;
};

}
