// CommonTransferDataBackDelegate: how a pushed picker or editor hands a value back to the screen
// that opened it. The action type says what the value is: 4 a new nickname (text), 0 the area
// picker's province, city and district joined by "#".
#pragma once

#include "platform/foundation/Json.h"

namespace vorlo {

struct CommonTransferDataBackDelegate {
    static constexpr int nicknameAction = 4;
    static constexpr int areaAction = 0;

    virtual ~CommonTransferDataBackDelegate() = default;
    virtual void putTransferData(const Json& data, int actionType) = 0;
};

}
