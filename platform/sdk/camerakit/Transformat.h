// Transformat: the camera kit's per-media packet converter (input a packet, output the converted
// one), made by a TransformatFactory for a pair of packet types.
#pragma once

#include "platform/sdk/camerakit/MemoryPacket.h"

#include <memory>

namespace vorlo {

class Transformat {
public:
    virtual ~Transformat() = default;
    virtual int setParameter(int /*option*/, const void* /*data*/, int /*length*/) { return 0; }
    // 1 taken, 0 ignored, -1 invalid.
    virtual int input(int mediaIndex, const MemoryPacketRef& packet) = 0;
    // 0 with the converted packet, -1 when nothing is pending.
    virtual int output(MemoryPacketRef& packet) = 0;
};

class TransformatFactory {
public:
    virtual ~TransformatFactory() = default;
    virtual std::unique_ptr<Transformat> create(int sourceType, int destinationType) = 0;
    virtual void destroy(std::unique_ptr<Transformat> transformat) { transformat.reset(); }
};

}
