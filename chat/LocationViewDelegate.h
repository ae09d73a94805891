// LocationViewDelegate: what the location picker reports to the screen that opened it.
#pragma once

#include <string>

namespace vorlo {

struct LocationViewDelegate {
    virtual ~LocationViewDelegate() = default;
    virtual void sendLocationLatitude(double latitude, double longitude, const std::string& address) = 0;
};

}
