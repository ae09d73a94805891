// VLDynamicViewDelegate: what the home page hears from the dynamics section: a tapped entry with
// the kind shown (0 album, 1 homework, 2 recipe, 3 notice, 4 course, 5 entrance and exit).
#pragma once

#include "platform/foundation/Json.h"

namespace vorlo {

struct VLDynamicViewDelegate {
    virtual ~VLDynamicViewDelegate() = default;

    virtual void dynamicItemClickAction(const Json& item, int dynamicType)
    {
        (void)item;
        (void)dynamicType;
    }
};

}
