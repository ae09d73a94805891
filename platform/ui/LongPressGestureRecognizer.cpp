#include "platform/ui/LongPressGestureRecognizer.h"

namespace vorlo {

LongPressGestureRecognizer::~LongPressGestureRecognizer()
{
    if (m_pending)
        RunLoop::main().cancel(m_pending);
}

bool LongPressGestureRecognizer::press(Point location)
{
    if (!tryBegin(location))
        return false;
    m_pressed = true;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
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
    if (m_pending) {
        RunLoop::main().cancel(m_pending);
        m_pending = 0;
    }
    setState(state() == GestureState::Began ? GestureState::Ended : GestureState::Failed);
}

}
