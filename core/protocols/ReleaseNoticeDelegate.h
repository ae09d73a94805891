// ReleaseNoticeDelegate: how the receivers chooser (SelectClassViewController, opened by name from
// the screen registry) hands the chosen receivers back to the publishing screen that pushed it. It is
// called once, when the chooser confirms, just before it closes. The dictionary holds:
//
//     "selectCount"      number of chosen classes
//     "selectClassData"  the chooser's entries ("id", "className", "selectState": 0 chosen, 1 not)
//     "selectClassId"    the chosen classes' ids in list order joined by "," ("" for none)
//     "selectTeacher"    0 when all teachers are among the receivers, 1 when they are not
//     "isAllMember"      0 when every class of the list is chosen, 1 otherwise
#pragma once

#include "platform/foundation/Json.h"

namespace vorlo {

struct ReleaseNoticeDelegate {
    virtual ~ReleaseNoticeDelegate() = default;
    virtual void returnSelectClassInfo(const Json& info) = 0;
};

}
