/*
 * Turns touches into a pan's state, translation and velocity. The touch methods decide when a pan
 * may begin and then go through movePan, endPan and cancelPan, the same steps a caller can drive
 * directly. Those steps do nothing unless the pan has begun and not yet ended.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

namespace vorlo {

bool PanGestureRecognizer::beginPan(Point start)
{
    m_start = start;
    m_translation = {};
    m_velocity = {};
    // The old translation and velocity are cleared first, so the check for beginning doesn't see
    // the previous drag's values.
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

void PanGestureRecognizer::touchBegan(Point location)
{
    resetState();
    // With an edge width of 20, a touch at x = 20 counts and one at 21 fails at once; later moves
    // of a failed touch are ignored through m_touchDown.
    m_touchDown = m_startEdgeWidth <= 0 || location.x <= m_startEdgeWidth;
    m_start = location;
    m_translation = {};
    m_velocity = {};
    m_touchVelocity.start(location, Clock::current().now());
    if (!m_touchDown)
        fail();
}

void PanGestureRecognizer::touchMoved(Point location)
{
    if (!m_touchDown)
        return;
    Duration now = Clock::current().now();
    m_touchVelocity.add(location, now);
    Point translation { location.x - m_start.x, location.y - m_start.y };
    if (isActive()) {
        movePan(translation, m_touchVelocity.velocity(now));
        return;
    }
    // The distance is measured in a straight line from the touch down, in any direction, and must
    // exceed the slop.
    if (state() != GestureState::Possible || std::hypot(translation.x, translation.y) <= kTouchSlop)
        return;
    // The delegate that decides whether the pan begins sees where it goes.
    m_translation = translation;
    if (!tryBegin(m_start))
        return;
    m_velocity = m_touchVelocity.velocity(now);
    setState(GestureState::Began);
    // Observers get Began and then Changed for the same move. The translation includes the slop
    // distance, so it doesn't restart from zero.
    movePan(translation, m_velocity);
}

void PanGestureRecognizer::touchEnded(Point location)
{
    if (!m_touchDown)
        return;
    // Takes in the final position first, so a drag whose only large movement comes with the lift
    // can still begin and end here.
    touchMoved(location);
    m_touchDown = false;
    if (isActive())
        endPan(m_touchVelocity.velocity(Clock::current().now()));
    else
        fail();
}

void PanGestureRecognizer::touchCancelled()
{
    m_touchDown = false;
    cancelPan();
    fail();
}

}
