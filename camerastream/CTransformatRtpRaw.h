// CTransformatRtpRaw: the client data sink that turns the RTP packets of every media of a stream
// description into DHAV frames: one CStreamDecRtp per media, configured once from the SDP.
//
//     RtpRawTransformatFactory factory;
//     auto sink = factory.create(2, 0);
//     sink->setParameter(0, sdp.data(), sdp.size());
//     sink->input(0, rtpPacket);
//     MemoryPacketRef frame;
//     while (sink->output(frame) == 0) deliver(frame);
#pragma once

#include "camerastream/CStreamDecRtp.h"
#include "platform/sdk/camerakit/Transformat.h"

#include <deque>
#include <memory>
#include <vector>

namespace vorlo {

struct RtpTrackInfo {
    std::uint32_t ssrc { 0 };
    std::uint16_t sequence { 0 };
    std::uint32_t lostRecent { 0 };
    std::uint32_t lostTotal { 0 };
};

class CTransformatRtpRaw final : public Transformat {
public:
    static constexpr int kMaxTracks = 8;

    // `mode` is the source packet type: 2 RTP, 5 DH frames carried in RTP.
    CTransformatRtpRaw(int destinationPacketType, int mode);
    ~CTransformatRtpRaw() override;

    // The SDP text; acts on the first call only.
    int setParameter(int option, const void* data, int length) override;
    int input(int mediaIndex, const MemoryPacketRef& packet) override;
    int output(MemoryPacketRef& packet) override;
    int trackInformation(int trackId, RtpTrackInfo& out);

    std::size_t decoderCount() const { return m_decoders.size(); }
    CStreamDecRtp* decoder(std::size_t index) { return index < m_decoders.size() ? m_decoders[index].get() : nullptr; }

private:
    int configure(std::string_view sdp);

    int m_destination;
    int m_mode;
    bool m_configured { false };
    int m_configResult { 0 };
    std::vector<std::unique_ptr<CStreamDecRtp>> m_decoders;
    std::deque<MemoryPacketRef> m_ready;
};

// Makes CTransformatRtpRaw for the source packet types 2 and 5.
class RtpRawTransformatFactory final : public TransformatFactory {
public:
    std::unique_ptr<Transformat> create(int sourceType, int destinationType) override;
};

}
