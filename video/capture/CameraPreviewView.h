// CameraPreviewView: the live picture of the capture session as the media layer's cameras film it:
// colour bars from the back camera, a ball on blue from the front one.
#pragma once

#include "platform/ui/View.h"

namespace vorlo {

class CameraPreviewView : public View {
public:
    using View::View;

    bool showsFrontCamera() const { return m_front; }
    void setShowsFrontCamera(bool front);

    void drawRect(cairo_t* cr, const Rect& rect) const override;

private:
    bool m_front { false };
};

}
