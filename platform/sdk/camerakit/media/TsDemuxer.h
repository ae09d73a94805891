// TsDemuxer: an MPEG-2 transport-stream demultiplexer (ISO/IEC 13818-1) for streams carried in
// RTP (RFC 2250 "MP2T"): it follows the PAT and PMT, reassembles the PES packets of the first
// video and first audio stream and gives each out as a frame.
//
//     TsDemuxer demuxer;
//     for (each 188-byte packet) if (demuxer.input(packet, last) > 0) while (auto f = demuxer.takeFrame()) use(*f);
#pragma once

#include "platform/sdk/camerakit/media/MediaFrame.h"

#include <deque>
#include <optional>
#include <span>

namespace vorlo {

class TsDemuxer {
public:
    static constexpr std::size_t kPacketSize = 188;

    // The video coding of the program: 1 MPEG-4 visual, 2 H.264, 3 MPEG-1/2 video.
    enum class VideoKind { None = 0, Mpeg4 = 1, H264 = 2, Mpeg2 = 3 };

    TsDemuxer() = default;
    TsDemuxer(const TsDemuxer&) = delete;
    TsDemuxer& operator=(const TsDemuxer&) = delete;

    // One transport packet; `endOfFrame` closes the PES packets in progress (the last packet of an
    // RTP frame). Returns the number of frames ready, 0, or -1 for a packet that is not 188
    // bytes with the sync byte.
    int input(std::span<const std::uint8_t> packet, bool endOfFrame = false);
    std::optional<MediaFrame> takeFrame();
    std::size_t framesReady() const { return m_ready.size(); }
    void reset();

    VideoKind videoKind() const { return m_videoKind; }
    int pmtPid() const { return m_pmtPid; }
    int videoPid() const { return m_videoPid; }
    int audioPid() const { return m_audioPid; }
    std::uint64_t discontinuities() const { return m_discontinuities; }

    static std::uint32_t crc32(std::span<const std::uint8_t> bytes);

private:
    struct Stream {
        std::vector<std::uint8_t> pes;
        int continuity { -1 };
        bool broken { false };
    };

    void readPat(std::span<const std::uint8_t> payload);
    void readPmt(std::span<const std::uint8_t> payload);
    void readPes(Stream& stream, int pid, std::span<const std::uint8_t> payload, bool unitStart, int continuity);
    void finish(Stream& stream, int pid);
    static std::optional<std::span<const std::uint8_t>> section(std::span<const std::uint8_t> payload, int tableId);
    char frameType(std::span<const std::uint8_t> data, bool& key) const;

    int m_pmtPid { -1 };
    int m_videoPid { -1 };
    int m_audioPid { -1 };
    VideoKind m_videoKind { VideoKind::None };
    Stream m_video;
    Stream m_audio;
    std::deque<MediaFrame> m_ready;
    std::uint64_t m_discontinuities { 0 };
};

}
