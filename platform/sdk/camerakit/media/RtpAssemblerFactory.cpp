/*
 * Turns one media section of a parsed session description into an RTP receiver. The upper-cased
 * encoding name selects the assembler class, which is then given the lengths, flags or codec bytes
 * found in the fmtp parameters. depacketizer() takes the assembler from create(), the kind from
 * kindOf() and the payload type from the description, and passes all three to an RtpDepacketizer,
 * which owns the assembler from then on. Nothing is kept between calls.
 */
#include "platform/sdk/camerakit/media/RtpAssemblerFactory.h"

#include "platform/sdk/camerakit/media/AacAssembler.h"
#include "platform/sdk/camerakit/media/H264Assembler.h"
#include "platform/sdk/camerakit/media/H265Assembler.h"
#include "platform/sdk/camerakit/media/JoinedPayloadAssembler.h"
#include "platform/sdk/camerakit/media/JpegAssembler.h"
#include "platform/sdk/camerakit/media/Mpeg4VideoAssembler.h"
#include "platform/sdk/camerakit/media/MpegAudioAssembler.h"
#include "platform/sdk/camerakit/media/MpegVideoAssembler.h"
#include "platform/sdk/camerakit/media/SdpParser.h"

#include <algorithm>

namespace vorlo {

namespace {

std::string upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

std::unique_ptr<RtpPayloadAssembler> aac(const SdpMedia& media)
{
    auto assembler = std::make_unique<AacAssembler>(media.clockRate, media.channels);
    AacParameters parameters;
    parameters.sizeLength = media.fmtpInt("sizelength", 0);
    parameters.indexLength = media.fmtpInt("indexlength", 0);
    parameters.indexDeltaLength = media.fmtpInt("indexdeltalength", 0);
    parameters.ctsDeltaLength = media.fmtpInt("ctsdeltalength", 0);
    parameters.dtsDeltaLength = media.fmtpInt("dtsdeltalength", 0);
    parameters.randomAccessIndication = media.fmtpInt("randomaccessindication", 0) != 0;
    parameters.streamStateIndication = media.fmtpInt("streamstateindication", 0);
    // A missing or malformed size length reads as 0 through the fallback. The index lengths are
    // then replaced as well, even if the description gave them, because the three belong to one
    // mode.
    if (parameters.sizeLength == 0) {
        // The usual modes when the description leaves the lengths out.
        bool lowRate = upper(media.fmtpValue("mode")) == "AAC-LBR";
        // Size and index fill whole bytes: 6 + 2 = 8 bits in the low-rate mode, 13 + 3 = 16 bits
        // for any other mode or none.
        parameters.sizeLength = lowRate ? 6 : 13;
        parameters.indexLength = parameters.indexDeltaLength = lowRate ? 2 : 3;
    }
    assembler->setParameters(parameters);
    assembler->setCodecConfig(media.configBytes());
    return assembler;
}

}

std::unique_ptr<RtpPayloadAssembler> RtpAssemblerFactory::create(const SdpMedia& media)
{
    std::string name = upper(media.encodingName);
    if (name == "H264" || name == "H264-SVC") {
        auto assembler = std::make_unique<H264Assembler>(name == "H264-SVC");
        assembler->setCodecConfig(media.spropParameterSets());
        return assembler;
    }
    if (name == "H265") {
        auto assembler = std::make_unique<H265Assembler>();
        // A value above 0 means the payloads carry decoding order numbers, which shift the data
        // behind them.
        assembler->setDonPresent(media.fmtpInt("sprop-max-don-diff", 0) > 0);
        return assembler;
    }
    if (name == "MP4V-ES" || name == "MPEG4") {
        auto assembler = std::make_unique<Mpeg4VideoAssembler>();
        assembler->setCodecConfig(media.configBytes());
        return assembler;
    }
    if (name == "JPEG")
        return std::make_unique<JpegAssembler>();
    if (name == "MPV")
        return std::make_unique<MpegVideoAssembler>();
    if (name == "MPA")
        return std::make_unique<MpegAudioAssembler>();
    if (name == "MPEG4-GENERIC")
        return aac(media);
    // The name is empty when no rtpmap line matched the media's payload type. Null makes
    // depacketizer() return none too.
    if (name == "MP2T" || name.empty())
        return nullptr;
    // An unknown name still gets an assembler, so a non-null result does not prove that the
    // encoding is known.
    return std::make_unique<JoinedPayloadAssembler>();
}

MediaKind RtpAssemblerFactory::kindOf(const SdpMedia& media)
{
    if (media.type == "audio")
        return MediaKind::Audio;
    if (media.type != "video")
        return MediaKind::Data;
    return upper(media.encodingName) == "JPEG" ? MediaKind::Picture : MediaKind::Video;
}

std::unique_ptr<RtpDepacketizer> RtpAssemblerFactory::depacketizer(const SdpMedia& media)
{
    auto assembler = create(media);
    if (!assembler)
        return nullptr;
    // A payload type of -1, left when the first format is not a number from 0 to 127, turns off
    // the depacketizer's filter.
    return std::make_unique<RtpDepacketizer>(std::move(assembler), kindOf(media), media.payloadType);
}

}
