// CustomAlbumOrderRecord: one custom-album order of the order-records reply.
//
//     CustomAlbumOrderRecord record(item);   // item: {"orderNo", "status", "packageName", "photoNum", ...}
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace vorlo {

struct CustomAlbumOrderRecord {
    CustomAlbumOrderRecord() = default;
    explicit CustomAlbumOrderRecord(const Json& dic);

    std::string orderNo;
    // The server's status text, such as "进行中".
    std::string status;
    std::string packageName;
    std::int32_t photoNum { 0 };
    // Prices in yuan, each read as a single-precision number.
    double teacherPrice { 0 };
    double principalPrice { 0 };
    double customPrice { 0 };
    std::string customerName;
    // Date and time; its first 16 characters are the date, hours and minutes.
    std::string customTime;
};

}
