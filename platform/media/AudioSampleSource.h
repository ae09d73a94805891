// AudioSampleSource: where a recorder's samples come from in place of a microphone. A recorder
// without one records silence.
#pragma once

#include "platform/media/WavFile.h"

#include <cstdint>
#include <span>

namespace vorlo {

struct AudioSampleSource {
    virtual ~AudioSampleSource() = default;
    // Fills `samples` (channels interleaved) with the next stretch of sound in `format`.
    virtual void fill(std::span<std::int16_t> samples, const PcmFormat& format) = 0;
};

}
