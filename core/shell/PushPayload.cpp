/*
 * Reads push data in two stages: text and contentAvailable pull values out of the notification's
 * JSON, then fields and fieldInteger take a payload string apart. No state is kept between calls.
 */
#include "core/shell/PushPayload.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo {

std::optional<std::string> PushPayload::text(const Json& userInfo)
{
    const Json& value = json::member(userInfo, "payload");
    if (json::isNull(value))
        return std::nullopt;
    return value.is_string() ? value.get<std::string>() : json::description(value);
}

std::string PushPayload::contentAvailable(const Json& userInfo)
{
    const Json& available = json::member(json::member(userInfo, "aps"), "content-available");
    return json::isNull(available) ? std::string("(null)") : json::description(available);
}

std::vector<std::string> PushPayload::fields(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('#', start);
        // "10#42" gives "10" and "42"; "10#" gives "10" and an empty field. Empty text gives one
        // empty field, so the result always has a first element.
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

long long PushPayload::fieldInteger(const std::string& field) { return json::integerValue(Json(field)); }

}
