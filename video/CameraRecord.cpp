/*
 * Reads the dictionary anew at each call and converts the value on the way out, so no result is
 * stored.
 */
#include "video/CameraRecord.h"

#include "core/StringUtil.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

namespace {

// A null value becomes an empty text instead of going through json::description.
std::string textOf(const Json& dictionary, const char* key)
{
    const Json& value = json::member(dictionary, key);
    return json::isNull(value) ? std::string() : json::description(value);
}

}

std::string CameraRecord::cameraName() const { return textOf(m_dictionary, "cameraName"); }

Json CameraRecord::cameraId() const { return StringUtil::numberValueFromDictionary(m_dictionary, "cameraId"); }

std::string CameraRecord::deviceNo() const { return textOf(m_dictionary, "deviceNo"); }

std::int32_t CameraRecord::channelNo() const { return json::intValue(m_dictionary, "channelNo"); }

}
