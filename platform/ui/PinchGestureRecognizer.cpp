/*
 * Runs a pinch through calls made in order: beginPinch starts it, and pinchTo and endPinch do
 * nothing unless the state is Began or Changed.
 */
#include "platform/ui/PinchGestureRecognizer.h"

namespace vorlo {

bool PinchGestureRecognizer::beginPinch(Point center)
{
    // Reset before tryBegin, so that whatever reads them during that call doesn't see the last
    // pinch's values.
    m_scale = 1;
    m_velocity = 0;
    if (!tryBegin(center))
        return false;
    setState(GestureState::Began);
    return true;
}

void PinchGestureRecognizer::pinchTo(double scale, double velocity)
{
    if (state() != GestureState::Began && state() != GestureState::Changed)
        return;
    m_scale = scale;
    m_velocity = velocity;
    setState(GestureState::Changed);
}

void PinchGestureRecognizer::endPinch()
{
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
}

}
