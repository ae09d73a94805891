/*
 * Recognises a held finger by letting a delayed main run loop task compete with movement and
 * lift-off. press() arms the task, which moves the state to Began; touchMoved() then either fails
 * the wait or reports Changed, and release, cancellation and failure cancel the task. m_pressed
 * says whether touches still count, and a non-zero m_pending means a task is waiting.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace vorlo {

LongPressGestureRecognizer::~LongPressGestureRecognizer()
{
    if (m_pending)
        RunLoop::main().cancel(m_pending);
}

bool LongPressGestureRecognizer::press(Point location)
{
    stopWaiting();
    m_pressed = false;
    if (!tryBegin(location))
        return false;
    m_pressed = true;
    m_start = location;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The task holds only a weak pointer, so a waiting press does not keep the recognizer alive.
    m_pending = RunLoop::main().postDelayed(seconds(m_minimumPressDuration), [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (!self || !self->m_pressed)
            return;
        self->m_pending = 0;
        self->setState(GestureState::Began);
    });
    return true;
}

void LongPressGestureRecognizer::release()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    stopWaiting();
    // Lifting after 0.3 s of a 0.5 s wait finds the state not yet Began, which gives Failed.
    setState(state() == GestureState::Began || state() == GestureState::Changed ? GestureState::Ended : GestureState::Failed);
}

void LongPressGestureRecognizer::touchMoved(Point location)
{
    if (!m_pressed)
        return;
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        moveTo(location);
        setState(GestureState::Changed);
    } else if (std::hypot(location.x - m_start.x, location.y - m_start.y) > m_allowableMovement) {
        fail();
    }
}

void LongPressGestureRecognizer::touchEnded(Point location)
{
    if (m_pressed && state() != GestureState::Possible)
        moveTo(location);
    release();
}

void LongPressGestureRecognizer::touchCancelled()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    stopWaiting();
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Cancelled);
    else
        GestureRecognizer::fail();
}

void LongPressGestureRecognizer::fail()
{
    // Only a press still waiting can fail here; one that has begun has to end or be cancelled.
    if (state() != GestureState::Possible)
        return;
    m_pressed = false;
    stopWaiting();
    GestureRecognizer::fail();
}

void LongPressGestureRecognizer::stopWaiting()
{
    if (m_pending) {
        RunLoop::main().cancel(m_pending);
        m_pending = 0;
    }
}

}
