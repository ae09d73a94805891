/*
 * Turns one JSON order into a plain record, reading each field by its key.
 */
#include "photobook/packages/CustomAlbumOrderRecord.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

namespace {

// The detour through float drops digits beyond single precision: 0.1 comes back as about
// 0.100000001, which "%.2f" still prints as 0.10.
double singlePrecision(const Json& dic, std::string_view key) { return static_cast<double>(static_cast<float>(json::doubleValue(dic, key))); }

}

CustomAlbumOrderRecord::CustomAlbumOrderRecord(const Json& dic)
    : orderNo(json::text(dic, "orderNo"))
    , status(json::text(dic, "status"))
    , packageName(json::text(dic, "packageName"))
    , photoNum(json::intValue(dic, "photoNum"))
    , teacherPrice(singlePrecision(dic, "teacherPrice"))
    , principalPrice(singlePrecision(dic, "principalPrice"))
    , customPrice(singlePrecision(dic, "customPrice"))
    , customerName(json::text(dic, "customerName"))
    , customTime(json::text(dic, "customTime"))
{
}

}
