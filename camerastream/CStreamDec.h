// CStreamDec: a stream decoder of the camera kit's parsers: takes the packets of one media, gives
// out frames. Create makes the decoder for a source and destination type.
//
//     auto decoder = CStreamDec::Create(STREAM_RTP, STREAM_PRIVATE_FRAME);
//     decoder->SetMediaDescription(description);
//     if (decoder->Input(packet) == CStreamDec::FRAME_READY) deliver(decoder->Output());
#pragma once

#include "camerastream/RtpMediaDescription.h"
#include "platform/sdk/camerakit/MemoryPacket.h"

#include <memory>

namespace vorlo {

enum StreamDecType : int {
    STREAM_UNKNOWN = 0,
    STREAM_RTP = 1,
    STREAM_TS = 2,
    STREAM_PS = 3,
    STREAM_PRIVATE = 4,
    STREAM_RAW_FRAME = 5,
    STREAM_PRIVATE_FRAME = 6,
    STREAM_FRAME_AUTO = 7,
};

struct StreamDecStatistics {
    float bitRate { 0 };
    float frameRate { 0 };
    std::uint32_t ssrc { 0 };
    std::uint32_t lostRecent { 0 };
    std::uint32_t lostTotal { 0 };
    std::uint16_t lastSequence { 0 };
};

class CStreamDec {
public:
    enum InputResult : int { TAKEN = 0, NO_COLLECTOR = 2, FAILED = 4, FRAME_READY = 1000 };

    static std::unique_ptr<CStreamDec> Create(int sourceType, int destinationType);
    static const char* typeName(int type);

    virtual ~CStreamDec() = default;
    virtual int SetMediaDescription(const RtpMediaDescription& description) = 0;
    virtual int Input(const MemoryPacketRef& packet) = 0;
    virtual MemoryPacketRef Output() = 0;
    virtual void Reset() = 0;
    virtual int GetStatistics(StreamDecStatistics& out) = 0;

protected:
    CStreamDec() = default;
    CStreamDec(const CStreamDec&) = delete;
    CStreamDec& operator=(const CStreamDec&) = delete;
};

}
