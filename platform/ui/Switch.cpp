#include "platform/ui/Switch.h"

namespace vorlo {

Switch::Switch(const Rect& frame)
    : Control(Rect { frame.origin, Size { 51, 31 } })
{
}

void Switch::setOn(bool on, bool)
{
    m_on = on;
}

void Switch::handleTap(Point)
{
    setOn(!m_on, true);
    sendActions(ControlEvent::ValueChanged);
}

}
