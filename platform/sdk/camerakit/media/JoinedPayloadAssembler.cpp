/*
 * Appends each payload to the frame in entry order and takes the first entry's timestamp; a frame
 * without bytes is kBroken.
 */
#include "platform/sdk/camerakit/media/JoinedPayloadAssembler.h"

namespace vorlo {

int JoinedPayloadAssembler::assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out)
{
    for (const auto& entry : entries)
        out.data.insert(out.data.end(), entry.payload.begin(), entry.payload.end());
    if (out.data.empty())
        return kBroken;
    out.timestamp = entries.front().timestamp;
    return kFrame;
}

}
