// Fuzzes the DH separator and the standard RTSP separator with reads whose sizes come from the input.
#include "camerastream/CDHSeparator.h"
#include "platform/sdk/camerakit/RtspSeparator.h"

#include <algorithm>
#include "platform/foundation/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace vorlo;

// Log lines would only slow the runs down.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setLevel(LogLevel::Off);
    return 0;
}

namespace {

// Copies the input straight into the separator's own buffer, so each copy is capped by the
// smallest of the piece size, the bytes left and the free space.
void feed(StreamSeparator& separator, const std::uint8_t* data, std::size_t size, std::size_t piece)
{
    for (std::size_t at = 0; at < size;) {
        std::size_t take = std::min({ piece, size - at, separator.freeSpaceSize() });
        // Only a full buffer gives zero here, since piece is at least 1; without the return the
        // loop would never advance.
        if (take == 0)
            return;
        std::memcpy(separator.freeSpace(), data + at, take);
        at += take;
        int slots = separator.separate(take);
        if (slots < 0)
            return;
        for (int i = 0; i < slots; ++i) {
            // A negative slot length becomes a huge unsigned value in the cast, so it traps as
            // well.
            const auto& slot = separator.slot(i);
            if (!slot.packet || slot.packet->length() < static_cast<std::size_t>(slot.length))
                __builtin_trap();
        }
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // From 1 (byte 0) to 9436 (byte 255), never zero.
    std::size_t piece = 1 + data[0] * 37;
    CDHSeparator dh;
    feed(dh, data + 1, size - 1, piece);
    RtspSeparator rtsp;
    feed(rtsp, data + 1, size - 1, piece);
    return 0;
}
