// CRtspParser: the base of the RTSP/1.0 message layer. preParse tells whether a received text holds
// one complete message (a request and its method, or a reply and its status); the static readers take
// header values from a scanner over a message; the header-entry helpers edit outgoing messages and
// collect the header lines of incoming ones.
//
//     CRtspParser parser;
//     int length = static_cast<int>(text.size());
//     RtspMessageHead head;
//     if (parser.preParse(text.data(), length, head) == PRE_PARSE_REPLY) { ... }
#pragma once

#include "camerastream/RtspInfo.h"
#include "camerastream/RtspTypes.h"
#include "platform/sdk/camerakit/SockAddr.h"
#include "platform/sdk/camerakit/StrParser.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

class CRtspParser {
public:
    static constexpr std::size_t kBufferSize = 65541;
    // A message of this many bytes or more is refused.
    static constexpr int kTooLong = 65540;
    // Requests and replies are built in a buffer of this size (with its terminating zero).
    static constexpr std::size_t kMessageBufferSize = 32768;
    static constexpr std::uint16_t kDefaultPort = 554;

    // Address kinds of an address token.
    enum AddressType : int { ADDRESS_NONE = 0, ADDRESS_IPV4 = 4, ADDRESS_IPV6 = 6, ADDRESS_NAME = 255 };

    CRtspParser();
    CRtspParser(const CRtspParser&) = delete;
    CRtspParser& operator=(const CRtspParser&) = delete;
    virtual ~CRtspParser();

    // `length` in: bytes given; out: bytes of the message (0 when no header end was found yet).
    int preParse(const char* text, int& length, RtspMessageHead& head);
    int getBuffer(std::string& out) const;

    static int readHeaderValue(StrParser& scan, std::string_view name, std::string& dest, std::size_t size);
    static int readContentLength(StrParser& scan);
    static int readStatusCode(StrParser& scan, std::uint32_t& status);
    static int readSessionId(StrParser& scan, std::string& dest, std::size_t size);
    static int readSessionTimeout(StrParser& scan, std::uint32_t& timeout);
    static int readContent(StrParser& scan, std::string& contentType, std::string& body);
    static int readTransport(StrParser& scan, RtspTransportInfo& info, const std::string& requestUrl);
    static int readRange(StrParser& scan, RtspRange& range);
    static int readRtpInfo(StrParser& scan, const std::vector<RtspMediaSetup>& media, std::vector<RtpInfoEntry>& out);
    static int readUrlInLine(StrParser& scan, std::string& dest, std::size_t size);
    static int parseRtspUrlAddress(const char* text, int length, SockAddr& address);

    // Writes the entries into an outgoing message (see the modes of RtspHeaderEntry); an entry that
    // would make the message exceed its buffer is left out.
    static std::string& applyHeaderEntries(std::string& text, const RtspHeaderList& entries);
    static void collectHeaderLines(std::string_view text, RtspHeaderList& list);
    static int checkSession(std::string_view text, const RtspInfo& info);

    // Number tokens: the text up to the first delimiter (its first 31 characters count), read from its
    // first decimal digit. An empty token leaves `value`; one without a digit gives all bits set.
    // Returns the characters consumed, the delimiter included; `delimiter` gets it (0 at the end).
    static std::size_t readNumber(StrParser& scan, std::string_view delimiters, std::uint32_t& value, char* delimiter = nullptr);
    static std::size_t readNumber(StrParser& scan, std::string_view delimiters, std::uint16_t& value, char* delimiter = nullptr);
    static std::size_t readNumber(StrParser& scan, std::string_view delimiters, std::int32_t& value, char* delimiter = nullptr);
    static std::size_t readNumber(StrParser& scan, std::string_view delimiters, std::int64_t& value, char* delimiter = nullptr);
    static std::size_t readNumber(StrParser& scan, std::string_view delimiters, double& value, char* delimiter = nullptr);

    // An address token at the cursor: dotted IPv4, bracketed IPv6, bare IPv6 text or a word.
    static AddressType readAddress(StrParser& scan, std::string& out, std::size_t size = 128);

    static const char* kModule;

private:
    std::vector<char> m_buffer;
    int m_length { 0 };
};

}
