// CommonTransferDataBackDelegate: how a pushed picker or editor hands a value back to the screen
// that opened it: the value as text and the action type that says what it is (4 a new nickname;
// 0 the area picker's province, city and district joined by "#").
#pragma once

#include <string>

namespace vorlo {

struct CommonTransferDataBackDelegate {
    virtual ~CommonTransferDataBackDelegate() = default;
    virtual void putTransferData(const std::string& data, int actionType) = 0;
};

}
