// Fuzzes the DHAV stream reader (fed in pieces whose sizes come from the input) and the header
// readers.
#include "camerastream/CDHAVStream.h"
#include "camerastream/DhavHeader.h"

#include "platform/foundation/Log.h"

#include <cstddef>
#include <cstdint>

using namespace vorlo;

// Log lines would only slow the runs down.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setLevel(LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDHAVStream stream;
    std::size_t frames = 0;
    stream.setFrameCallback([&](const DhavFrameInfo& info, const std::uint8_t* frame) {
        // Touch every byte the record claims, so that a wrong bound shows.
        volatile std::uint8_t sink = 0;
        for (std::uint32_t i = 0; i < info.payloadLength; ++i)
            sink = sink ^ frame[info.payloadStart + i];
        ++frames;
    });
    std::size_t piece = size ? 1 + data[0] % 97 : 1;
    for (std::size_t at = 0; at < size; at += piece)
        stream.input(data + at, size - at < piece ? size - at : piece);
    std::size_t payload = 0;
    DhavHeader::check(data, size, payload);
    DhavHeader::assistSubType(data, size);
    return 0;
}
