// SelectCityResultDelegate: what the city picker tells the screen that opened it: the chosen city's
// name and id.
#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace vorlo {

struct SelectCityResultDelegate {
    virtual ~SelectCityResultDelegate() = default;
    virtual void seleceCityResult(const std::string& cityName, const Json& cityId) = 0;
};

}
