/*
 * Chooses a decoder by source and destination type: RTP input with RTP, raw frame or private frame
 * output gives a CStreamDecRtp, and any other pair is logged and gives null.
 */
#include "camerastream/CStreamDec.h"

#include "camerastream/CStreamDecRtp.h"
#include "platform/sdk/camerakit/KitLog.h"

namespace vorlo {

namespace {
constexpr const char* kStreamDecModule = "Src/StreamParser/StreamDec";
}

const char* CStreamDec::typeName(int type)
{
    // The order follows StreamDecType, so a new type needs a name here and a wider range test
    // below; until then it prints as "Unknown".
    static constexpr const char* names[] = { "Unknown", "RTP", "TS", "PS", "Private", "Raw Frame", "Private Frame", "Frame Auto" };
    return type >= 1 && type <= 7 ? names[type] : names[0];
}

std::unique_ptr<CStreamDec> CStreamDec::Create(int sourceType, int destinationType)
{
    if (sourceType != STREAM_RTP) {
        // The transport-stream decoder of source type 2 is not part of this client.
        KIT_LOG(KitLogLevel::Err, kStreamDecModule, "CStreamDec::Create src_type[%s] unsupported!\n", typeName(sourceType));
        return nullptr;
    }
    // CStreamDecRtp builds a frame header only for STREAM_PRIVATE_FRAME; the other two accepted
    // types both yield the bare frame bytes.
    if (destinationType != STREAM_RTP && destinationType != STREAM_RAW_FRAME && destinationType != STREAM_PRIVATE_FRAME) {
        KIT_LOG(KitLogLevel::Err, kStreamDecModule, "CStreamDec::Create dst_type[%s] unsupported!\n", typeName(destinationType));
        return nullptr;
    }
    KIT_LOG(KitLogLevel::Info, kStreamDecModule, "CStreamDec::Create [%s] -> [%s]\n", typeName(sourceType), typeName(destinationType));
    return std::make_unique<CStreamDecRtp>(destinationType);
}

}
