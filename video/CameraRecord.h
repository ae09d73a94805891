// CameraRecord: one camera of the camera-list reply, kept as the server's dictionary and handed on
// to the live screen unchanged; the accessors read its keys with the platform's number and text rules.
//
//     CameraRecord camera(row);
//     VideoUtil::thumbnailPath(camera.deviceNo(), camera.channelNo());
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace vorlo {

class CameraRecord {
public:
    explicit CameraRecord(Json dictionary = Json::object())
        : m_dictionary(std::move(dictionary))
    {
    }

    const Json& dictionary() const { return m_dictionary; }

    std::string cameraName() const;
    // 0 when missing.
    Json cameraId() const;
    std::string deviceNo() const;
    // The 32-bit integer of "channelNo" (a number or a text); 0 when it is neither.
    std::int32_t channelNo() const;

private:
    Json m_dictionary;
};

}
