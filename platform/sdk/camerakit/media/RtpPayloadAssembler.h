// RtpPayloadAssembler: turns the RTP payloads of one frame (packets of one timestamp, in sequence
// order) into one access unit. Each payload format of the camera kit derives from it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorlo {

// One packet of the frame being assembled: views into the packet's bytes.
struct RtpPayloadEntry {
    std::span<const std::uint8_t> payload;
    std::span<const std::uint8_t> extension; // the whole RTP header extension, or empty
    std::uint16_t sequence { 0 };
    std::uint32_t timestamp { 0 };
    bool marker { false };
};

// The assembled access unit and what the assembler learnt about the picture.
struct AssembledFrame {
    std::vector<std::uint8_t> data;
    bool keyFrame { false };
    int width { 0 };
    int height { 0 };
    bool progressive { true };
    std::uint32_t timestamp { 0 };
};

class RtpPayloadAssembler {
public:
    // Results of assemble(): a frame; a frame holding nothing but supplemental information (H.264
    // SEI), which the caller may join to the next one; a broken or unsupported payload.
    static constexpr int kFrame = 1;
    static constexpr int kSupplementalOnly = 2;
    static constexpr int kBroken = -1;
    static constexpr int kUnsupported = -2;

    virtual ~RtpPayloadAssembler() = default;

    // Appends the frame's bytes to `out.data` (which the caller clears) and sets its flags.
    virtual int assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out) = 0;
    // The codec configuration from the stream description (H.264: start-code-prefixed parameter
    // sets; MPEG-4: the "config" bytes; AAC: the AudioSpecificConfig). Optional.
    virtual void setCodecConfig(std::span<const std::uint8_t>) { }
    // Whether a payload can begin a frame by itself (a first fragment, a whole unit). After a loss,
    // a packet of a new timestamp that begins a frame is kept; any other one is dropped with its
    // frame. The cautious default is no.
    virtual bool beginsFrame(std::span<const std::uint8_t>) const { return false; }
    // Drops whatever the assembler keeps between frames.
    virtual void reset() { }

protected:
    RtpPayloadAssembler() = default;
    RtpPayloadAssembler(const RtpPayloadAssembler&) = delete;
    RtpPayloadAssembler& operator=(const RtpPayloadAssembler&) = delete;
};

}
