/*
 * Accepts a tap with at least the required taps but exactly the required touches, ending only
 * after tryBegin agrees.
 */
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

bool TapGestureRecognizer::tap(Point location, int taps, int touches)
{
    if (taps < m_numberOfTapsRequired || touches != m_numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return false;
    }
    if (!tryBegin(location))
        return false;
    setState(GestureState::Ended);
    return true;
}

}
