#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace vorlo {

Point Touch::locationIn(const View* in) const
{
    auto own = view.lock();
    if (!in || !own)
        return locationInView;
    return in->convertPointFrom(locationInView, own.get());
}

}
