// The AMR voice reader and decoder on any bytes: the frames found lie inside the input, and every
// frame decodes to 160 samples.
#include "platform/media/AmrCodec.h"

#include <cstdint>
#include <cstdlib>

using namespace vorlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    auto frames = AmrCodec::frames(input);
    auto samples = AmrCodec::decode(input);
    if (frames.has_value() != samples.has_value())
        std::abort();
    if (!frames)
        return 0;
    for (const auto& frame : *frames)
        if (frame.data() < data || frame.data() + frame.size() > data + size || frame.size() != AmrCodec::frameBytes(frame[0]))
            std::abort();
    if (samples->size() != frames->size() * AmrCodec::samplesPerFrame)
        std::abort();
    return 0;
}
