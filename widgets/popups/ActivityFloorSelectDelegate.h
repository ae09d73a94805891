// ActivityFloorSelectDelegate: what the page and month jump sheet tells its owner. Both operations
// are optional.
#pragma once

#include "platform/foundation/Json.h"

namespace vorlo {

struct ActivityFloorSelectDelegate {
    virtual ~ActivityFloorSelectDelegate() = default;
    // Page mode: the chosen page. Month mode: -1 for the first and -2 for the last.
    virtual void selectPageId(int /*page*/) { }
    // Month mode: a month with photos, with the year's "year" value as the sheet was given it.
    virtual void selectYear(const Json& /*year*/, int /*month*/) { }
};

}
