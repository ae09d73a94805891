// SdpParser: reads a session description (RFC 4566) as an RTSP server sends it after DESCRIBE:
// session and media sections, rtpmap, fmtp, control (resolved against the base URL), range,
// direction, connection and bandwidth lines. Unknown lines are kept as they are.
//
//     SdpParser sdp;
//     if (sdp.parse(text) && sdp.mediaCount() > 0) setup(sdp.controlUrl(0, contentBase));
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlo {

enum class SdpDirection { SendRecv, RecvOnly, SendOnly, Inactive };

// "npt=a-b" (seconds; end -1 when open), or the other formats kept as text.
struct SdpRange {
    std::string text;
    bool isNpt { false };
    double start { 0 };
    double end { -1 };
};

struct SdpConnection {
    std::string networkType;
    std::string addressType;
    std::string address;
};

struct SdpMedia {
    std::string type; // "video", "audio", "application", ...
    int port { 0 };
    int portCount { 1 };
    std::string protocol; // "RTP/AVP"
    std::vector<std::string> formats;
    int payloadType { -1 }; // the first format, when numeric
    std::string encodingName; // from the first format's rtpmap
    int clockRate { 0 };
    int channels { 0 }; // 0 when the rtpmap gives none
    std::map<std::string, std::string> fmtp; // keys in lower case
    std::string control;
    std::optional<SdpDirection> direction; // the media's own attribute
    std::optional<SdpConnection> connection;
    std::map<std::string, int> bandwidth; // "AS" -> kbit/s
    std::vector<std::pair<std::string, std::string>> attributes;

    std::string fmtpValue(std::string_view key) const;
    // The sequence and picture parameter sets of "sprop-parameter-sets", each behind a 4-byte
    // start code; empty when absent or not Base64.
    std::vector<std::uint8_t> spropParameterSets() const;
    // The hexadecimal fmtp "config" (MPEG-4 visual and audio) as bytes; empty when absent or bad.
    std::vector<std::uint8_t> configBytes() const;
    // An fmtp number ("packetization-mode", "sizelength", ...), or the fallback.
    int fmtpInt(std::string_view key, int fallback) const;
};

class SdpParser {
public:
    // Parses `text`; false (and an empty description) when it is not a session description.
    bool parse(std::string_view text);
    void clear();

    const std::string& text() const { return m_text; }
    int version() const { return m_version; }
    const std::string& origin() const { return m_origin; }
    const std::string& sessionName() const { return m_sessionName; }
    const std::optional<SdpConnection>& connection() const { return m_connection; }
    const std::map<std::string, int>& bandwidth() const { return m_bandwidth; }
    const std::string& control() const { return m_control; }
    const std::optional<SdpRange>& range() const { return m_range; }
    const std::vector<std::pair<std::string, std::string>>& attributes() const { return m_attributes; }

    std::size_t mediaCount() const { return m_media.size(); }
    const SdpMedia* media(std::size_t index) const { return index < m_media.size() ? &m_media[index] : nullptr; }
    const std::vector<SdpMedia>& medias() const { return m_media; }

    // The first session attribute whose name begins with `prefix`, as the camera servers announce
    // their packetization ("packetization-supported").
    const std::pair<std::string, std::string>* sessionAttribute(std::string_view prefix) const;
    // The media's direction, the session's when it has none of its own, else send-and-receive.
    SdpDirection direction(std::size_t index) const;
    // The URL to SET UP media `index`: its control resolved against the session control, which is
    // itself resolved against `baseUrl` (Content-Base, Content-Location or the request URL).
    std::string controlUrl(std::size_t index, std::string_view baseUrl) const;
    // The aggregate control URL of the session.
    std::string sessionControlUrl(std::string_view baseUrl) const;

    static std::optional<SdpRange> parseRange(std::string_view value);
    static std::string resolveControl(std::string_view control, std::string_view base);

private:
    bool parseLine(char type, std::string_view value);
    bool parseMediaLine(std::string_view value);
    void parseAttribute(std::string_view value);
    void parseMediaAttribute(SdpMedia& media, std::string_view name, std::string_view value);

    std::string m_text;
    int m_version { -1 };
    std::string m_origin;
    std::string m_sessionName;
    std::optional<SdpConnection> m_connection;
    std::map<std::string, int> m_bandwidth;
    std::string m_control;
    std::optional<SdpRange> m_range;
    std::optional<SdpDirection> m_direction;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::vector<SdpMedia> m_media;
};

}
