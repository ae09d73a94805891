#include "platform/foundation/Random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace vorlo {

Bytes Random::bytes(std::size_t count)
{
    Bytes out(count);
    for (std::size_t done = 0; done < count;) {
        int chunk = static_cast<int>(std::min<std::size_t>(count - done, 1 << 20));
        // The generator seeds itself from the system; a failure here means no entropy at all, and
        // handing out predictable numbers would be worse than stopping.
        if (RAND_bytes(out.data() + done, chunk) != 1)
            std::abort();
        done += static_cast<std::size_t>(chunk);
    }
    return out;
}

std::uint32_t Random::uint32()
{
    Bytes raw = bytes(sizeof(std::uint32_t));
    std::uint32_t value = 0;
    std::memcpy(&value, raw.data(), sizeof value);
    return value;
}

std::uint64_t Random::uint64()
{
    Bytes raw = bytes(sizeof(std::uint64_t));
    std::uint64_t value = 0;
    std::memcpy(&value, raw.data(), sizeof value);
    return value;
}

std::int64_t Random::uniform(std::int64_t from, std::int64_t to)
{
    if (from > to)
        std::swap(from, to);
    std::uint64_t span = static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
    if (span == std::numeric_limits<std::uint64_t>::max())
        return static_cast<std::int64_t>(uint64());
    std::uint64_t range = span + 1;
    // Reject the top values that would make some results more likely than others.
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
    std::uint64_t value;
    do
        value = uint64();
    while (value >= limit);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + value % range);
}

}
