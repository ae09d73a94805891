/*
 * Turns the RTP packets of a described stream into private-format frames, with one decoder for
 * each media. The first setParameter parses the SDP and builds the decoders in media order, so the
 * media index given to input is also the decoder's position. Frames finished by any decoder join
 * one shared queue, which output drains in completion order. setParameter has to come first, since
 * input refuses every index while there are no decoders.
 */
#include "camerastream/CTransformatRtpRaw.h"

#include "camerastream/RtpEncoding.h"
#include "platform/sdk/camerakit/KitLog.h"
#include "platform/sdk/camerakit/media/JoinedPayloadAssembler.h"
#include "platform/sdk/camerakit/media/RtpAssemblerFactory.h"
#include "platform/sdk/camerakit/media/SdpParser.h"

namespace vorlo {

namespace {

constexpr const char* kTransformatRtpRawModule = "Src/Transformat/TransformatRtpRaw";
constexpr int kDhInRtp = 5;
constexpr std::size_t kMaxDescriptions = 64;

// The start-code-free blocks of a start-code-prefixed parameter-set list.
std::vector<std::vector<std::uint8_t>> splitStartCodes(const std::vector<std::uint8_t>& bytes)
{
    // The list must begin with a four-byte start code, because the first four bytes are skipped
    // without a look. For 00 00 00 01 67 42 00 00 00 01 68 the first block is bytes 4 to 5 (67
    // 42), the scan stops at 6, and the second block is byte 10 (68).
    std::vector<std::vector<std::uint8_t>> out;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        std::size_t start = at + 4;
        std::size_t next = start;
        while (next + 4 <= bytes.size() && !(bytes[next] == 0 && bytes[next + 1] == 0 && bytes[next + 2] == 0 && bytes[next + 3] == 1))
            ++next;
        // The scan ends either on a start code, which needs four bytes from next, or because fewer
        // than four are left. Only in the second case does the block run to the end of the data,
        // taking in the last bytes the scan could not test.
        if (next + 4 > bytes.size())
            next = bytes.size();
        out.emplace_back(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(next));
        at = next;
    }
    return out;
}

std::uint8_t sampleRateIndexOf(int hertz)
{
    // The index is the position in this table. The search starts at 1, so entry 0 is never matched
    // and 8000 Hz gives 2, not 0. A rate that is not listed gives 255.
    static constexpr int rates[10] = { 8000, 4000, 8000, 11025, 16000, 20000, 22050, 32000, 44100, 48000 };
    for (int i = 1; i <= 9; ++i)
        if (rates[i] == hertz)
            return static_cast<std::uint8_t>(i);
    return 255;
}

std::unique_ptr<RtpPayloadAssembler> assemblerFor(const SdpMedia& media, int type)
{
    // The type passed in may differ from the media's own encoding, as configure replaces it for DH
    // frames in RTP. An encoding not listed here gets no assembler, and configure hands that null
    // pointer on to the decoder.
    switch (type) {
    case ENC_APPLICATION: case ENC_AUDIO: case ENC_DH_IN_RTP: return std::make_unique<JoinedPayloadAssembler>();
    case ENC_H264: case ENC_H264_SVC: case ENC_MPEG4: case ENC_JPEG: case ENC_MPA: case ENC_AAC: return RtpAssemblerFactory::create(media);
    default: return nullptr;
    }
}

}

CTransformatRtpRaw::CTransformatRtpRaw(int destinationPacketType, int mode)
    : m_destination(destinationPacketType)
    , m_mode(mode)
{
    KIT_LOG(KitLogLevel::Info, kTransformatRtpRawModule, "create CTransformatRtpRaw, dstPktType=%d\n", m_destination);
}

CTransformatRtpRaw::~CTransformatRtpRaw()
{
    KIT_LOG(KitLogLevel::Info, kTransformatRtpRawModule, "destroy CTransformatRtpRaw, dstPktType=%d\n", m_destination);
}

int CTransformatRtpRaw::setParameter(int /*option*/, const void* data, int length)
{
    if (m_configured)
        return 0;
    // Set before anything can fail, so every later call returns at the check above and cannot add
    // a second set of decoders.
    m_configured = true;
    if (m_destination != 0) {
        KIT_LOG(KitLogLevel::Err, kTransformatRtpRawModule, "RtpRaw transformat do not support type: %d\n", m_destination);
        return m_configResult = -1;
    }
    // A null pointer or a length of zero or less becomes an empty text, so the parser never sees a
    // negative size turned into a huge one.
    std::string_view sdp(static_cast<const char*>(data), data && length > 0 ? static_cast<std::size_t>(length) : 0);
    return m_configResult = configure(sdp);
}

int CTransformatRtpRaw::configure(std::string_view text)
{
    SdpParser sdp;
    if (!sdp.parse(text)) {
        KIT_LOG(KitLogLevel::Err, kTransformatRtpRawModule, "attach sdp failed, sdp len=%u\n", static_cast<unsigned>(text.size()));
        return -1;
    }
    // Counted ahead of the main loop because each audio decoder is told the total, including audio
    // media that come after its own.
    int audioCount = 0;
    for (const auto& media : sdp.medias())
        audioCount += media.type == "audio" ? 1 : 0;
    int audioIndex = 0;
    // Every media gets a decoder, even one that is neither audio nor video; skipping one would
    // shift the indexes that input relies on. The limit of 64 also keeps the channel number, index
    // * 2, at 126 or below, within its one byte.
    for (std::size_t index = 0; index < sdp.mediaCount() && index < kMaxDescriptions; ++index) {
        const SdpMedia& media = *sdp.media(index);
        auto created = CStreamDec::Create(STREAM_RTP, STREAM_PRIVATE_FRAME);
        if (!created) {
            KIT_LOG(KitLogLevel::Err, kTransformatRtpRawModule, "create_stream_parser failed, srcType %d dstType %d \n", STREAM_RTP, STREAM_PRIVATE_FRAME);
            return -1;
        }
        // The downcast holds only as long as Create returns a CStreamDecRtp for this pair of
        // types. Ownership passes straight from one unique_ptr to the other.
        std::unique_ptr<CStreamDecRtp> decoder(static_cast<CStreamDecRtp*>(created.release()));
        RtpMediaDescription description;
        description.encodingType = rtpEncodingTypeOf(media);
        description.codec = dhavCodecOf(media, description.encodingType);
        if (media.type == "video") {
            // The field has two uses: a fixed 25 for video, the number of audio media for audio.
            description.rateOrAudioCount = 25;
            if (description.encodingType == ENC_H264 || description.encodingType == ENC_H264_SVC) {
                // The first two blocks are taken by position, without checking which kind of
                // parameter set each one is. A description with fewer blocks leaves the remaining
                // config empty.
                auto sets = splitStartCodes(media.spropParameterSets());
                if (!sets.empty())
                    description.firstConfig = sets[0];
                if (sets.size() > 1)
                    description.secondConfig = sets[1];
            } else if (description.encodingType == ENC_MPEG4) {
                description.firstConfig = media.configBytes();
            }
        } else if (media.type == "audio") {
            description.rateOrAudioCount = static_cast<std::uint8_t>(audioCount);
            // Audio media beyond the record's pairs share the last pair's slot rule (index bounded).
            description.audioIndex = static_cast<std::uint8_t>(std::min<int>(audioIndex++, RtpMediaDescription::kMaxAudioMedia - 1));
            auto& pair = description.audioPair();
            pair.channels = static_cast<std::uint8_t>(media.channels > 0 ? media.channels : 1);
            pair.sampleRateIndex = sampleRateIndexOf(media.clockRate);
        } else {
            KIT_LOG(KitLogLevel::Info, kTransformatRtpRawModule, "enc type:%d\n", description.encodingType);
        }
        description.payloadType = static_cast<std::uint8_t>(media.payloadType < 0 ? 0 : media.payloadType);
        description.channel = static_cast<std::uint8_t>(index * 2);
        description.dropAfterLoss = true;
        // Comes after the codec and the parameter sets are worked out, so those still follow the
        // encoding named in the SDP. Only the choice of assembler and the decoder's view of the
        // encoding change.
        if (m_mode == kDhInRtp)
            description.encodingType = ENC_DH_IN_RTP;
        decoder->setAssembler(assemblerFor(media, description.encodingType));
        decoder->SetMediaDescription(description);
        m_decoders.push_back(std::move(decoder));
    }
    return 0;
}

int CTransformatRtpRaw::input(int mediaIndex, const MemoryPacketRef& packet)
{
    if (!packet || mediaIndex < 0 || static_cast<std::size_t>(mediaIndex) >= m_decoders.size())
        return -1;
    // The result is 1 whether or not this packet completed a frame, so callers learn about frames
    // by calling output until it returns -1.
    CStreamDecRtp& decoder = *m_decoders[static_cast<std::size_t>(mediaIndex)];
    if (decoder.Input(packet) != CStreamDec::FRAME_READY)
        return 1;
    // A frame completed by the next frame's first packet may leave that packet completing one too.
    while (decoder.readyState() != CStreamDecRtp::NOT_READY)
        if (auto frame = decoder.Output())
            m_ready.push_back(std::move(frame));
    return 1;
}

int CTransformatRtpRaw::output(MemoryPacketRef& packet)
{
    // On an empty queue the caller's packet is left as it was.
    if (m_ready.empty())
        return -1;
    packet = std::move(m_ready.front());
    m_ready.pop_front();
    return 0;
}

int CTransformatRtpRaw::trackInformation(int trackId, RtpTrackInfo& out)
{
    if (trackId < 0 || trackId >= kMaxTracks) {
        KIT_LOG(KitLogLevel::Err, kTransformatRtpRawModule, "invalid trackId:%d\n", trackId);
        return -1;
    }
    StreamDecStatistics statistics;
    if (static_cast<std::size_t>(trackId) < m_decoders.size())
        m_decoders[static_cast<std::size_t>(trackId)]->GetStatistics(statistics);
    // Zero counts as not known yet, and the stand-by value is built from the track number: track 3
    // gives 0x1237. The mask drops bit 2, so track 5 gives 0x1235. A track number below kMaxTracks
    // but without a decoder is still answered this way.
    auto fallback = static_cast<std::uint32_t>((trackId & 0x7C3) + 0x1234);
    out.ssrc = statistics.ssrc != 0 ? statistics.ssrc : fallback;
    out.sequence = statistics.lastSequence != 0 ? statistics.lastSequence : static_cast<std::uint16_t>(fallback);
    out.lostRecent = statistics.lostRecent;
    out.lostTotal = statistics.lostTotal;
    return 0;
}

std::unique_ptr<Transformat> RtpRawTransformatFactory::create(int sourceType, int destinationType)
{
    // The source type is passed on as the mode, where 5 switches the decoders to DH frames. The
    // destination type is not checked here; setParameter refuses anything but 0.
    if (sourceType != 2 && sourceType != kDhInRtp)
        return nullptr;
    return std::make_unique<CTransformatRtpRaw>(destinationType, sourceType);
}

}
