// PushPayload: what the app reads of a push. A remote notification carries its text under
// "payload" (any other value printed as "%@" prints it); a transparent payload is fields separated
// by '#' whose first field, an integer, gives its kind ("10#<user id>", "11#...#<level>", "13#...").
#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class PushPayload {
public:
    PushPayload() = delete;

    // The text under "payload": none when it is missing or null.
    static std::optional<std::string> text(const Json& userInfo);
    // The "content-available" of the notification's "aps" as the diagnostic line prints it.
    static std::string contentAvailable(const Json& userInfo);
    // The '#'-separated fields of a transparent payload (one field, the text itself, without '#').
    static std::vector<std::string> fields(const std::string& text);
    // The integer at the start of a field; 0 when it has no leading digits.
    static long long fieldInteger(const std::string& field);
};

}
