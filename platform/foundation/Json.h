// Json: the one dynamic value type for server answers, request bodies, property lists, user defaults
// and notification objects. Readers with the platform's semantics live in JsonReaders.h.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace vorlo {
using Json = nlohmann::json;
}
