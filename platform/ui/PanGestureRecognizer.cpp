#include "platform/ui/PanGestureRecognizer.h"

namespace vorlo {

bool PanGestureRecognizer::beginPan(Point start)
{
    m_start = start;
    m_translation = {};
    m_velocity = {};
    if (!tryBegin(start))
        return false;
    setState(GestureState::Began);
    return true;
}

void PanGestureRecognizer::movePan(Point translation, Point velocity)
{
    if (!isActive())
        return;
    m_translation = translation;
    m_velocity = velocity;
    moveTo({ m_start.x + translation.x, m_start.y + translation.y });
    setState(GestureState::Changed);
}

void PanGestureRecognizer::endPan(Point velocity)
{
    if (!isActive())
        return;
    m_velocity = velocity;
    setState(GestureState::Ended);
}

void PanGestureRecognizer::cancelPan()
{
    if (isActive())
        setState(GestureState::Cancelled);
}

bool PanGestureRecognizer::pan(Point start, const std::vector<Point>& translations, Point velocity)
{
    if (!beginPan(start))
        return false;
    for (auto& t : translations)
        movePan(t, velocity);
    endPan(velocity);
    return true;
}

}
