/*
 * Fails a stroke outside the accepted direction mask; otherwise it ends at once if tryBegin() lets
 * it start.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

namespace vorlo {

bool SwipeGestureRecognizer::swipe(unsigned direction, Point location)
{
    if (!(direction & m_direction)) {
        setState(GestureState::Failed);
        return false;
    }
    if (!tryBegin(location))
        return false;
    setState(GestureState::Ended);
    return true;
}

}
