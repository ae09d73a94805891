/*
 * Decides whether a touch may start a gesture and runs the handlers as its state moves on. The
 * location is kept in the attached view's coordinates and converted on request.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace vorlo {

Point GestureRecognizer::locationInView(const View* view) const
{
    auto attached = m_view.lock();
    if (!attached || !view || view == attached.get())
        return m_location;
    return attached->convertPoint(m_location, view);
}

bool GestureRecognizer::tryBegin(Point location)
{
    auto attached = m_view.lock();
    // Stored before the delegate is asked, so its answers can depend on this touch's location.
    m_location = location;
    m_state = GestureState::Possible;
    if (!attached || !m_enabled) {
        m_state = GestureState::Failed;
        return false;
    }
    auto delegate = m_delegate.lock();
    if (delegate && (!delegate->shouldReceiveTouch(*this, Touch { location, attached }) || !delegate->gestureRecognizerShouldBegin(*this))) {
        m_state = GestureState::Failed;
        return false;
    }
    return true;
}

void GestureRecognizer::fail()
{
    if (m_state == GestureState::Possible)
        m_state = GestureState::Failed;
}

void GestureRecognizer::setState(GestureState state)
{
    // Beginning, or ending at once for a gesture that is over as soon as it is seen, recognises it.
    bool recognizes = state == GestureState::Began || (state == GestureState::Ended && m_state == GestureState::Possible);
    m_state = state;
    if (state == GestureState::Possible || state == GestureState::Failed)
        return;
    // A handler may drop the last outside reference to this recogniser or change its actions; the
    // extra reference and the copies keep this call valid. The recogniser must therefore be owned
    // by a shared_ptr.
    auto keep = shared_from_this();
    if (recognizes && m_recognitionHandler) {
        auto handler = m_recognitionHandler;
        handler(*this);
    }
    auto actions = m_actions;
    for (auto& action : actions)
        action(*this);
}

}
