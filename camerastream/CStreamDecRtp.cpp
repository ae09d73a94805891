/*
 * Assembles the RTP packets of one media into frames. SetMediaDescription sets up the collector,
 * Input feeds it packet by packet, and after FRAME_READY a call to Output builds the frame and
 * clears the way for the next. Packets are held until their frame ends, because the last one may
 * already belong to the following frame and must be fed again. The frame sequence number links
 * output, packet loss and rate measurement.
 */
#include "camerastream/CStreamDecRtp.h"

#include "platform/sdk/camerakit/KitClock.h"
#include "platform/sdk/camerakit/KitLog.h"

#include <cstring>
#include <ctime>

namespace vorlo {

namespace {

constexpr const char* kStreamDecRtpModule = "Src/StreamParser/StreamDecRtp";
// Seconds between 1900, where NTP time starts, and 1970, where Unix time starts.
constexpr std::int64_t kNtpToUnix = 2208988800LL;
constexpr int kSampleRates[10] = { 8000, 4000, 8000, 11025, 16000, 20000, 22050, 32000, 44100, 48000 };

// Adds the zone offset to Unix time, so the result shows local wall-clock time when broken down as
// UTC. At UTC+1 it is 3600 ahead.
std::int64_t localNow()
{
    std::time_t now = static_cast<std::time_t>(KitClock::secondsSince1970());
    std::tm local {};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

std::uint8_t codecOfVideoKind(TsDemuxer::VideoKind kind, bool& known)
{
    known = true;
    switch (kind) {
    case TsDemuxer::VideoKind::Mpeg4: return 1;
    case TsDemuxer::VideoKind::H264: return 2;
    case TsDemuxer::VideoKind::Mpeg2: return 9;
    default: known = false; return 0;
    }
}

}

CStreamDecRtp::CStreamDecRtp(int destinationType)
    : m_destination(destinationType)
{
    // A loss uses up a sequence number, so receivers see a gap and updateRate starts a new window.
    // The lambda captures this, which relies on the decoder staying at one address.
    m_collector.onPacketsLost = [this](std::uint16_t, std::uint16_t) { ++m_frameSequence; };
}

void CStreamDecRtp::setAssembler(std::unique_ptr<RtpPayloadAssembler> assembler)
{
    m_collector.setAssembler(std::move(assembler));
}

int CStreamDecRtp::SetMediaDescription(const RtpMediaDescription& description)
{
    m_description = description;
    auto& pair = m_description.audioPair();
    int clockRate = 8000;
    if (pair.sampleRateIndex >= 1 && pair.sampleRateIndex <= 9)
        clockRate = kSampleRates[pair.sampleRateIndex];
    else
        pair.sampleRateIndex = 2;
    int type = description.encodingType;
    m_collector.init(type, description.payloadType, clockRate, pair.channels);
    m_collector.setDropAfterLoss(description.dropAfterLoss);
    if (type == ENC_MPEG4 && !description.firstConfig.empty() && description.firstConfig.size() < 1024)
        m_collector.setCodecConfig(description.firstConfig);
    // The two start codes added below take 8 bytes, so a limit of 1016 keeps the joined
    // configuration under 1024, the same bound as for MPEG-4.
    if ((type == ENC_H264 || type == ENC_H264_SVC) && !description.firstConfig.empty()
        && description.firstConfig.size() + description.secondConfig.size() < 1016) {
        // Each part gets a four-byte start code in front: parts of 10 and 4 bytes make 22.
        std::vector<std::uint8_t> config { 0, 0, 0, 1 };
        config.insert(config.end(), description.firstConfig.begin(), description.firstConfig.end());
        config.insert(config.end(), { 0, 0, 0, 1 });
        config.insert(config.end(), description.secondConfig.begin(), description.secondConfig.end());
        m_collector.setCodecConfig(config);
    }
    return 0;
}

// Sequence number, rate window and description survive, so numbering and measurement continue
// across frames.
void CStreamDecRtp::Reset()
{
    m_collector.clear();
    m_held.clear();
    m_ready = NOT_READY;
}

int CStreamDecRtp::putHeld(const MemoryPacketRef& packet)
{
    const std::uint8_t* data = packet->data();
    std::size_t length = packet->length();
    // An RTP version 2 packet starts with a byte from 0x80 to 0xBF, so a leading '$' (0x24) marks
    // interleaved framing without ambiguity.
    if (length == 0 || data[0] != '$')
        return m_collector.PutPacket({ data, length });
    // Interleaved packets, each behind its 4-byte header; a length past the end is refused.
    int result = 0;
    for (std::size_t at = 0; at + 4 <= length && result == 0;) {
        // The length is big-endian: bytes 0x01 0x02 give 258, and the next header is looked for
        // 262 bytes on. The loop condition ensures that the subtraction below cannot wrap.
        std::size_t size = static_cast<std::size_t>(data[at + 2] << 8 | data[at + 3]);
        if (data[at] != '$' || size > length - at - 4)
            return CRtp2Frame::PUT_ERROR;
        result = m_collector.PutPacket({ data + at + 4, size });
        at += 4 + size;
    }
    return result;
}

int CStreamDecRtp::Input(const MemoryPacketRef& packet)
{
    if (!packet)
        return FAILED;
    // Bounds the memory of a frame that never completes: its packets are dropped and the new one
    // starts afresh.
    if (m_held.size() >= kMaxHeldPackets) {
        KIT_LOG(KitLogLevel::Warn, kStreamDecRtpModule, "frame packet count exceed %d! clean to go ahead.\n", static_cast<int>(kMaxHeldPackets));
        Reset();
    }
    // A finished frame that was not fetched is discarded, so Output has to follow FRAME_READY
    // before the next Input.
    if (m_ready != NOT_READY) {
        KIT_LOG(KitLogLevel::Warn, kStreamDecRtpModule, "frame not taken yet, take it first.  %s:%d \n", __FILE_NAME__, __LINE__);
        Reset();
    }
    int result = putHeld(packet);
    if (result < 0) {
        Reset();
        return FAILED;
    }
    m_held.push_back(packet);
    // The exact result is kept because finishOutput must know whether this packet closed the frame
    // or came after it. Callers see FRAME_READY for both.
    m_ready = result;
    return result == READY_WITH_PACKET || result == READY_BEFORE_PACKET ? FRAME_READY : TAKEN;
}

void CStreamDecRtp::describeFrame(char letter)
{
    int type = m_collector.encodingType();
    m_builder.setChannel(m_description.channel);
    m_builder.setFrameType(letter);
    m_builder.setSequence(m_frameSequence);
    // Only the low 16 bits fit, so the value wraps: 65,540 becomes 4.
    m_builder.setMilliseconds(static_cast<std::uint16_t>(m_collector.mediaClock()));
    m_builder.setTime(m_collector.hasNtp() ? static_cast<std::int64_t>(m_collector.ntpSeconds()) - kNtpToUnix : localNow());
    std::uint8_t codec = m_description.codec;
    // For a transport stream the codec comes from what the demuxer found, not from the
    // description. An unknown kind is logged and the frame goes out with codec 0.
    if (type == ENC_MP2T) {
        bool known = false;
        codec = codecOfVideoKind(m_collector.demuxer() ? m_collector.demuxer()->videoKind() : TsDemuxer::VideoKind::None, known);
        if (!known)
            KIT_LOG(KitLogLevel::Err, kStreamDecRtpModule, "do not support type: %d\n",
                m_collector.demuxer() ? static_cast<int>(m_collector.demuxer()->videoKind()) : -1);
    }
    m_builder.setCodec(codec);
    if (type == ENC_ASSIST || type == ENC_APPLICATION)
        m_builder.setSubType(m_collector.assistSubType());
    const AssembledFrame& frame = m_collector.frame();
    if (letter == 'I' || letter == 'J') {
        m_builder.setFrameStructure(frame.progressive ? 0 : 1);
        m_builder.setVideoSize(static_cast<std::uint16_t>(frame.width), static_cast<std::uint16_t>(frame.height));
        // The measured rate is used once a window has closed; until then the described one stands
        // in. The same description field serves as the track count for audio.
        m_builder.setFrameRate(m_rate.integerRate > 0 ? static_cast<std::uint8_t>(m_rate.integerRate) : m_description.rateOrAudioCount);
    } else if (letter == 'A') {
        const auto& pair = m_description.audioPair();
        m_builder.setAudioFormat(pair.channels, pair.sampleRateIndex);
        m_builder.setAudioTrack(m_description.rateOrAudioCount, m_description.audioIndex);
    }
}

namespace {

// Types without a case of their own count as video, with 'I' for key frames and 'P' for the rest.
char letterOf(int type, bool key, char tsLetter)
{
    switch (type) {
    case ENC_ASSIST: case ENC_APPLICATION: return 'W';
    case ENC_AUDIO: case ENC_MPA: case ENC_AAC: return 'A';
    case ENC_MP2T: return tsLetter;
    case ENC_JPEG: return key ? 'J' : 'P';
    default: return key ? 'I' : 'P';
    }
}

}

MemoryPacketRef CStreamDecRtp::dhavFrame()
{
    const AssembledFrame& frame = m_collector.frame();
    // A JPEG frame is a whole picture: the assembler's key-frame flag marks a complete one.
    char letter = letterOf(m_collector.encodingType(), frame.keyFrame, m_collector.tsFrameType());
    describeFrame(letter);
    int headerLength = 0;
    // Needs the fields set by describeFrame, and gives the total size and payload offset that the
    // allocation and copy below rely on.
    std::uint32_t total = m_builder.prepare(static_cast<std::uint32_t>(frame.data.size()), headerLength);
    MemoryPacketRef out = MemoryPacket::allocate(total);
    if (!out) {
        KIT_LOG(KitLogLevel::Err, kStreamDecRtpModule, "CStreamDecRtp::Output frame alloc failed!\n");
        return nullptr;
    }
    std::memcpy(out->data() + headerLength, frame.data.data(), frame.data.size());
    m_builder.write(out->data());
    out->setLength(total);
    out->setFrameType(letter);
    return out;
}

MemoryPacketRef CStreamDecRtp::rawFrame()
{
    const AssembledFrame& frame = m_collector.frame();
    MemoryPacketRef out = MemoryPacket::copyOf(frame.data.data(), frame.data.size());
    if (out)
        out->setFrameType(letterOf(m_collector.encodingType(), frame.keyFrame, m_collector.tsFrameType()));
    return out;
}

// Measures over windows of at least 1000 ms of media time. A gap in the sequence or the first call
// opens a new window, so a loss does not distort the figures.
void CStreamDecRtp::updateRate(std::uint64_t stamp, std::size_t bytes, std::uint32_t sequence)
{
    Rate& r = m_rate;
    if (!r.open || sequence != r.lastSequence + 1) {
        r.open = true;
        r.windowStart = stamp;
        // The opening frame counts as 0 because frames are counted by the intervals between them:
        // 26 frames 40 ms apart span 1000 ms and give 25.
        r.frames = -1;
        r.bytes = 0;
    }
    r.lastSequence = sequence;
    ++r.frames;
    r.bytes += bytes;
    // The first test catches a clock that ran backwards, which would make the unsigned difference
    // huge.
    if (stamp < r.windowStart || stamp - r.windowStart < 1000)
        return;
    double elapsed = static_cast<double>(stamp - r.windowStart);
    r.frameRate = static_cast<float>(r.frames * 1000.0 / elapsed);
    // Bytes times 8 bits times 1000 ms: 125,000 bytes in 1000 ms give 1,000,000 bits per second.
    r.bitRate = static_cast<float>(static_cast<double>(r.bytes) * 8000.0 / elapsed);
    r.windowStart = stamp;
    r.frames = 0;
    r.bytes = 0;
    // A rate below 1 is raised by 1, because describeFrame takes an integer rate of 0 as
    // unmeasured. Otherwise the fraction cut off last time is worked in: 24.8 after an earlier
    // 24.8 becomes about 25.63, so the header shows 25 after 24.
    if (static_cast<int>(r.frameRate) == 0)
        r.frameRate += 1;
    else if (r.integerRate > 0)
        r.frameRate *= 1 + r.fraction / static_cast<float>(r.integerRate);
    r.integerRate = static_cast<int>(r.frameRate);
    r.fraction = r.frameRate - static_cast<float>(r.integerRate);
}

void CStreamDecRtp::finishOutput()
{
    if (m_ready == READY_BEFORE_PACKET && !m_held.empty()) {
        // Taken before Reset empties the held list; the reference keeps the packet alive until
        // Input has started the next frame with it.
        MemoryPacketRef next = m_held.back();
        Reset();
        Input(next);
        return;
    }
    Reset();
}

MemoryPacketRef CStreamDecRtp::Output()
{
    if (m_ready == NOT_READY)
        return nullptr;
    MemoryPacketRef out;
    std::size_t size = m_collector.frame().data.size();
    // An empty frame or a failed allocation gives null, but finishOutput still runs, so the
    // decoder can go on.
    if (size > 0) {
        bool raw = m_destination != STREAM_PRIVATE_FRAME || m_collector.encodingType() == ENC_DH_IN_RTP;
        out = raw ? rawFrame() : dhavFrame();
        if (out) {
            std::uint64_t stamp = static_cast<std::uint64_t>(m_collector.mediaClock());
            out->setTimeStamp(stamp);
            out->setTimeSeconds(localNow());
            out->setSequence(m_frameSequence);
            updateRate(stamp, out->length(), m_frameSequence);
            // Advances only for a delivered frame, and after use, so the private header and the
            // packet carry the same number.
            ++m_frameSequence;
        }
    }
    finishOutput();
    return out;
}

int CStreamDecRtp::GetStatistics(StreamDecStatistics& out)
{
    // Both rates are those of the last closed window, and 0 before the first one closes.
    out.bitRate = m_rate.bitRate;
    out.frameRate = m_rate.frameRate;
    out.ssrc = m_collector.ssrc();
    out.lostRecent = m_collector.takeLostRecent();
    out.lostTotal = static_cast<std::uint32_t>(m_collector.lostTotal());
    out.lastSequence = m_collector.lastSequence();
    return 0;
}

}
