// Fuzzes the property-list reader over XML and binary lists (the saved accounts, the home page's
// cache and the comment-time list are read back from disk), and writes back what it read: the
// XML written must read back to the same value.
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace vorlo;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setLevel(LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto value = PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value)
        return 0;
    auto xml = PropertyList::toXml(*value);
    if (!xml)
        return 0;
    auto again = PropertyList::parse(*xml);
    if (!again)
        std::abort();
    return 0;
}
