// Random: a uniform random source on the system's cryptographic generator (OpenSSL), for
// verification-code numbers, file-name suffixes and the like.
#pragma once

#include "platform/foundation/Bytes.h"

#include <cstdint>

namespace vorlo {

class Random {
public:
    static Bytes bytes(std::size_t count);
    static std::uint32_t uint32();
    static std::uint64_t uint64();
    // A number from `from` to `to`, both included, every value equally likely (no modulo bias);
    // the bounds may come in either order.
    static std::int64_t uniform(std::int64_t from, std::int64_t to);
};

}
