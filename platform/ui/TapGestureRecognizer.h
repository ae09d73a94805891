// TapGestureRecognizer: recognises a tap (with the number of taps and touches it requires).
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace vorlo {

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    int numberOfTapsRequired() const { return m_numberOfTapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_numberOfTapsRequired = taps; }
    int numberOfTouchesRequired() const { return m_numberOfTouchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_numberOfTouchesRequired = touches; }

    // A tap of `taps` taps with `touches` fingers at `location` in the attached view; true when
    // recognised (the actions ran with the state Ended).
    bool tap(Point location, int taps = 1, int touches = 1);

private:
    int m_numberOfTapsRequired { 1 };
    int m_numberOfTouchesRequired { 1 };
};

}
