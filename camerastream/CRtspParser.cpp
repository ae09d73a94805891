/*
 * Reads RTSP text into values and edits the header lines of messages to be sent. preParse copies
 * the input into the member buffer, checks that the header and its announced body have arrived,
 * and then classifies the message; getBuffer hands that copy out. The static readers keep no
 * object state: they pass data through the StrParser argument, so its cursor is what they share.
 * Some rewind it first, while readNumber, readAddress, readHeaderValue and readSessionTimeout take
 * it as the caller left it. Compound headers are cut to their value first, and a second scanner
 * then looks up keys in that value.
 */
#include "camerastream/CRtspParser.h"

#include "platform/sdk/camerakit/KitLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vorlo {

const char* CRtspParser::kModule = "Src/Rtsp/RtspParser";

namespace {

constexpr std::size_t kTokenLimit = 31;
constexpr std::string_view kLineEnd = "\r\n";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

struct Token {
    std::string text;
    char delimiter { 0 };
    std::size_t consumed { 0 };
};

// The token's text is cut to kTokenLimit characters, but the cursor passes the whole token and its
// delimiter, so an overlong token cannot leave a tail that the next read would take for a new one.
Token takeToken(StrParser& scan, std::string_view delimiters)
{
    Token token;
    std::size_t start = scan.pos();
    std::string all = scan.copyUntil(delimiters);
    token.text = all.substr(0, kTokenLimit);
    if (!scan.atEnd()) {
        token.delimiter = scan.peek();
        scan.skip(1);
    }
    token.consumed = scan.pos() - start;
    return token;
}

// The digits of the token from its first decimal digit, saturated at `max`; false without a digit.
bool tokenUnsigned(const std::string& token, std::uint64_t max, std::uint64_t& value)
{
    std::size_t i = 0;
    while (i < token.size() && !isDigit(token[i]))
        ++i;
    if (i == token.size())
        return false;
    value = 0;
    for (; i < token.size() && isDigit(token[i]); ++i) {
        value = value * 10 + static_cast<std::uint64_t>(token[i] - '0');
        // Clamping at each digit keeps later digits from lifting the value again: with a maximum
        // of 65535, "70000" grows to 7000, then 70000, and is set to 65535.
        if (value > max)
            value = max;
    }
    return true;
}

template<typename T>
std::size_t readUnsignedToken(StrParser& scan, std::string_view delimiters, T& value, char* delimiter, std::uint64_t max)
{
    Token token = takeToken(scan, delimiters);
    if (delimiter)
        *delimiter = token.delimiter;
    if (token.text.empty())
        return token.consumed;
    std::uint64_t number = 0;
    // A token that has text but no digit becomes -1 in the target type, which keeps it apart from
    // an empty token, where the caller's preset value survives.
    value = tokenUnsigned(token.text, max, number) ? static_cast<T>(number) : static_cast<T>(-1);
    return token.consumed;
}

bool nonEmptyAfter(StrParser& scan)
{
    char c = scan.peek();
    return c != '\0' && c != ';' && c != ',' && c != '\r' && c != '\n';
}

// Finds `key` in the scanner's text and leaves the cursor behind it; false when absent.
bool findKey(StrParser& scan, std::string_view key)
{
    // Rewinding before each search lets callers ask for keys in an order that differs from the one
    // in the header.
    scan.reset();
    if (scan.locate(key) < 0)
        return false;
    scan.skip(key.size());
    return true;
}

// Reads "a-b" into two numbers: "8000-8001" gives 8000 and 8001. Both are zeroed first because
// readNumber leaves its target alone on an empty token, so "10-" gives 10 and 0. Without a '-' the
// first token runs to the end of the text and the second number stays 0.
template<typename T>
void readPair(StrParser& scan, T& first, T& second)
{
    first = 0;
    second = 0;
    scan.skipSpace();
    char delimiter = 0;
    CRtspParser::readNumber(scan, "-", first, &delimiter);
    if (delimiter == '-')
        CRtspParser::readNumber(scan, ";,:\r\n", second);
}

// sscanf-like reading of fixed-width decimal fields; stops at the first field that fails.
bool readField(std::string_view text, std::size_t& at, int width, int& out)
{
    int value = 0;
    int digits = 0;
    // The width limit splits digits that have no separator between them: "20240102" read with
    // widths 4, 2 and 2 gives 2024, 1 and 2.
    while (digits < width && at < text.size() && isDigit(text[at])) {
        value = value * 10 + (text[at++] - '0');
        ++digits;
    }
    if (digits == 0)
        return false;
    out = value;
    return true;
}

void readClockTime(StrParser& scan, std::string_view delimiters, RtspClockTime& time)
{
    time = RtspClockTime {};
    // The skip to the first digit also stops at a delimiter. For "-20240102T030405" the start
    // token is therefore empty instead of swallowing the end time, and readClockPair still finds
    // the '-' behind the cursor.
    while (!scan.atEnd() && !isDigit(scan.peek()) && delimiters.find(scan.peek()) == std::string_view::npos)
        scan.skip(1);
    Token token = takeToken(scan, delimiters);
    const std::string& t = token.text;
    // The shortest accepted form is "20240102T030405", 15 characters. Anything shorter leaves the
    // time zeroed, while a field that fails later on keeps the fields already read.
    if (t.size() <= 14 || !isDigit(t[0]))
        return;
    std::size_t at = 0;
    int* fields[] = { &time.year, &time.month, &time.day, &time.hour, &time.minute, &time.second };
    const int widths[] = { 4, 2, 2, 2, 2, 2 };
    for (int i = 0; i < 6; ++i) {
        if (i == 3) {
            if (at >= t.size() || t[at] != 'T')
                return;
            ++at;
        }
        if (!readField(t, at, widths[i], *fields[i]))
            return;
    }
    // With the date, the 'T' and the time filling positions 0 to 14, a fraction starts with its
    // dot at 15: "20240102T030405.25Z" gives 25 hundredths.
    if (t.size() > 15 && t[15] == '.') {
        std::size_t h = 16;
        readField(t, h, 2, time.hundredths);
    }
}

void readClockPair(StrParser& scan, RtspClockTime& start, RtspClockTime& end)
{
    start = RtspClockTime {};
    end = RtspClockTime {};
    scan.skipSpace();
    std::size_t before = scan.pos();
    readClockTime(scan, "-", start);
    // Only a start token that really ended in '-' is followed by an end time.
    if (scan.pos() > before && scan.text()[scan.pos() - 1] == '-')
        readClockTime(scan, ";,:\r\n", end);
}

std::string dottedText(int a, int b, int c, int d)
{
    // The caller caps each part at 2^30, which has 10 digits, so the longest text is 43 characters
    // plus the terminating zero and fits.
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", a, b, c, d);
    return text;
}

bool readDotted(StrParser& scan, std::string& out)
{
    std::size_t start = scan.pos();
    long long parts[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (scan.peek() != '.') {
                // The cursor goes back to where it began on failure, since readAddress then tries
                // the other address forms on the same text.
                scan.setPos(start);
                return false;
            }
            scan.skip(1);
        }
        scan.clearError();
        std::uint64_t v = scan.readUnsigned();
        if (scan.error()) {
            scan.clearError();
            scan.setPos(start);
            return false;
        }
        // The cap makes the later conversion to int fit. Range checking is not done here: a part
        // above 255 is copied into the text, and readAddress leaves the verdict to
        // SockAddr::isIPv4.
        parts[i] = static_cast<long long>(std::min<std::uint64_t>(v, 1u << 30));
    }
    out = dottedText(static_cast<int>(parts[0]), static_cast<int>(parts[1]), static_cast<int>(parts[2]), static_cast<int>(parts[3]));
    return true;
}

}

CRtspParser::CRtspParser()
    : m_buffer(kBufferSize, 0)
{
}

CRtspParser::~CRtspParser() = default;

std::size_t CRtspParser::readNumber(StrParser& scan, std::string_view delimiters, std::uint32_t& value, char* delimiter)
{
    return readUnsignedToken(scan, delimiters, value, delimiter, std::numeric_limits<std::uint32_t>::max());
}

std::size_t CRtspParser::readNumber(StrParser& scan, std::string_view delimiters, std::uint16_t& value, char* delimiter)
{
    return readUnsignedToken(scan, delimiters, value, delimiter, std::numeric_limits<std::uint16_t>::max());
}

std::size_t CRtspParser::readNumber(StrParser& scan, std::string_view delimiters, std::int32_t& value, char* delimiter)
{
    // The limit is the largest positive value, so a number that is too big never turns negative
    // and -1 keeps meaning "no digit". readContentLength depends on this when it tests for a
    // negative length.
    return readUnsignedToken(scan, delimiters, value, delimiter, std::numeric_limits<std::int32_t>::max());
}

std::size_t CRtspParser::readNumber(StrParser& scan, std::string_view delimiters, std::int64_t& value, char* delimiter)
{
    return readUnsignedToken(scan, delimiters, value, delimiter, std::numeric_limits<std::int64_t>::max());
}

std::size_t CRtspParser::readNumber(StrParser& scan, std::string_view delimiters, double& value, char* delimiter)
{
    Token token = takeToken(scan, delimiters);
    if (delimiter)
        *delimiter = token.delimiter;
    if (token.text.empty())
        return token.consumed;
    std::size_t first = token.text.find_first_of("0123456789");
    // Conversion starts at the first digit, so characters before it, a sign included, are ignored:
    // "npt=10.5" cut after the '=' gives 10.5, and "now" gives -1.
    value = first == std::string::npos ? -1.0 : std::strtod(token.text.c_str() + first, nullptr);
    return token.consumed;
}

int CRtspParser::preParse(const char* text, int& length, RtspMessageHead& head)
{
    if (!text || length < 0) {
        KIT_LOG(KitLogLevel::Err, kModule, "preParse fail, invalid parameter.");
        return PRE_PARSE_WRONG;
    }
    // At most kTooLong - 1 = 65539 bytes get past this test, so the terminating zero written below
    // lands at index 65539 at the latest, inside the 65541 bytes of m_buffer.
    if (length >= kTooLong) {
        KIT_LOG(KitLogLevel::Err, kModule, "preParse fail, message is too long.");
        return PRE_PARSE_WRONG;
    }
    // A zero byte within the given length ends the message text, so fewer bytes than `length` may
    // be stored and counted.
    std::size_t stored = strnlen(text, static_cast<std::size_t>(length));
    std::memcpy(m_buffer.data(), text, stored);
    m_buffer[stored] = '\0';
    m_length = static_cast<int>(stored);

    std::string_view message(m_buffer.data(), stored);
    std::size_t end = message.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        length = 0;
        return PRE_PARSE_NONE;
    }
    std::size_t headerLength = end + 4;
    // The scanner sees the header part alone, so a "Content-Length:" inside the body is not taken
    // for the header.
    StrParser header(message.substr(0, headerLength));
    long long total = static_cast<long long>(headerLength) + readContentLength(header);
    // The caller learns the full size even while bytes are missing: a header of 120 bytes
    // announcing 30 more sets length to 150, and with 140 bytes stored the result is still
    // PRE_PARSE_NONE. The sum is kept in a wider type because an announced length near the int
    // maximum plus the header would overflow an int.
    length = static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
    if (static_cast<long long>(stored) < total)
        return PRE_PARSE_NONE;

    StrParser scan(message);
    std::string value;
    if (readHeaderValue(scan, "CSeq:", value, 1024) < 0)
        return PRE_PARSE_WRONG;
    StrParser cseq(value);
    // Preset because readNumber does not write on an empty token; an empty CSeq value thus gives 0
    // and not what the caller's struct held before.
    head.cseq = 0;
    readNumber(cseq, "\r\n", head.cseq);

    int method = -1;
    for (std::size_t i = 0; i < kRtspMethodNames.size(); ++i) {
        // The loop runs to its end, so if several names match the start of the message, the one
        // with the highest index is taken.
        if (StrParser::startsWithNoCase(message, kRtspMethodNames[i]))
            method = static_cast<int>(i);
    }
    if (method < 0)
        return PRE_PARSE_WRONG;
    head.method = method;
    if (method != RTSP_REPLY)
        return PRE_PARSE_REQUEST;
    scan.reset();
    return readStatusCode(scan, head.status) == 0 ? PRE_PARSE_REPLY : PRE_PARSE_WRONG;
}

int CRtspParser::getBuffer(std::string& out) const
{
    if (m_length <= 0) {
        KIT_LOG(KitLogLevel::Err, kModule, "get buffer failed, buf len=0\n");
        return -1;
    }
    // This is all the text stored by the last accepted preParse call, including an incomplete
    // message or bytes that follow the first message. A call refused for its parameters leaves the
    // earlier text in place.
    out.assign(m_buffer.data(), static_cast<std::size_t>(m_length));
    return 0;
}

// Returns the length of the value, which can be 0, or -1 when the name is not found. `size` counts
// a terminating zero as a char buffer would, so at most size - 1 characters are copied. The
// scanner is not rewound here; a caller that has already used it must do that.
int CRtspParser::readHeaderValue(StrParser& scan, std::string_view name, std::string& dest, std::size_t size)
{
    if (scan.locate(name) < 0)
        return -1;
    scan.skip(name.size());
    scan.skipSpace();
    dest = scan.copyUntil("\r\n", size ? size - 1 : 0);
    return static_cast<int>(dest.size());
}

int CRtspParser::readContentLength(StrParser& scan)
{
    scan.reset();
    std::string value;
    if (readHeaderValue(scan, "Content-Length:", value, 1024) < 0)
        return 0;
    StrParser number(value);
    std::int32_t length = 0;
    readNumber(number, "\r\n", length);
    // A missing header, an empty value and a value without digits all end up as 0, so callers need
    // a single test for "no body".
    return length < 0 ? 0 : length;
}

int CRtspParser::readStatusCode(StrParser& scan, std::uint32_t& status)
{
    scan.reset();
    // The code is the number after the first blank of the first line: "RTSP/1.0 200 OK" gives 200.
    // Restricting the search to that line keeps a blank in a later header from being used.
    if (scan.locateInLine(" ") < 0)
        return -1;
    scan.skipSpace();
    scan.clearError();
    std::uint64_t value = scan.readUnsigned();
    if (scan.error())
        return -1;
    status = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
    return 0;
}

int CRtspParser::readSessionId(StrParser& scan, std::string& dest, std::size_t size)
{
    scan.reset();
    std::string value;
    if (readHeaderValue(scan, "Session:", value, 1024) < 0)
        return -1;
    // On success the scanner no longer covers the message but the value of the Session header. For
    // "12345;timeout=60" the id is "12345", and readSessionTimeout can go on with the same
    // scanner; other headers need a new one.
    scan.attach(value);
    scan.skipSpace();
    dest = scan.copyUntil(" ;:,\r\n", size ? size - 1 : 0);
    return 0;
}

int CRtspParser::readSessionTimeout(StrParser& scan, std::uint32_t& timeout)
{
    timeout = 0;
    if (scan.locate("timeout=") < 0)
        return 0;
    scan.skip(8);
    scan.clearError();
    std::uint64_t value = scan.readUnsigned();
    // A missing or unreadable timeout is reported as 0, not through the return value, which is 0
    // in each case.
    timeout = scan.error() ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
    scan.clearError();
    return 0;
}

int CRtspParser::readContent(StrParser& scan, std::string& contentType, std::string& body)
{
    contentType.clear();
    body.clear();
    int length = readContentLength(scan);
    if (length <= 0)
        return -1;
    const std::string& text = scan.text();
    std::size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos)
        return -1;
    std::size_t start = end + 4;
    // The body is the smallest of the announced length, 32767 and the bytes present, so a
    // truncated message gives a short body and the copy does not run past the text.
    std::size_t take = std::min<std::size_t>({ static_cast<std::size_t>(length), 32767, text.size() - start });
    body = text.substr(start, take);
    scan.reset();
    readHeaderValue(scan, "Content-Type:", contentType, 32768);
    return 0;
}

// Tries the forms from the strictest to the loosest: dotted numbers, brackets, bare text with a
// colon, then a plain word. The cursor ends behind the address, so a caller can look for ":port"
// next. The text is cut to size - 1 characters before it is classified.
CRtspParser::AddressType CRtspParser::readAddress(StrParser& scan, std::string& out, std::size_t size)
{
    out.clear();
    std::size_t limit = size ? size - 1 : 0;
    if (readDotted(scan, out)) {
        out = out.substr(0, limit);
        return SockAddr::isIPv4(out) ? ADDRESS_IPV4 : ADDRESS_NAME;
    }
    auto typed = [&](std::string text) {
        out = text.substr(0, limit);
        if (out.empty())
            return ADDRESS_NONE;
        if (SockAddr::isIPv4(out))
            return ADDRESS_IPV4;
        return SockAddr::isIPv6(out) ? ADDRESS_IPV6 : ADDRESS_NAME;
    };
    if (scan.peek() == '[') {
        scan.skip(1);
        std::string inner = scan.copyUntil("]");
        if (scan.peek() == ']')
            scan.skip(1);
        return typed(inner);
    }
    std::string_view rest = scan.rest();
    std::size_t bare = 0;
    while (bare < rest.size() && (isHexDigit(rest[bare]) || rest[bare] == ':' || rest[bare] == '.' || rest[bare] == '%'))
        ++bare;
    // A colon within the run of address characters is what marks bare IPv6 text. For "cam:554" the
    // run is just "ca", so the word branch takes "cam" and leaves ":554" to the caller.
    if (rest.substr(0, bare).find(':') != std::string_view::npos) {
        std::string text(rest.substr(0, bare));
        scan.skip(bare);
        return typed(text);
    }
    std::size_t word = 0;
    while (word < rest.size() && rest[word] != ':' && static_cast<unsigned char>(rest[word]) > ' ' && rest[word] != 0x7f)
        ++word;
    std::string text(rest.substr(0, word));
    scan.skip(word);
    return typed(text);
}

int CRtspParser::readTransport(StrParser& scan, RtspTransportInfo& info, const std::string& requestUrl)
{
    info = RtspTransportInfo {};
    scan.reset();
    std::string value;
    if (readHeaderValue(scan, "Transport:", value, 4096) < 0) {
        KIT_LOG(KitLogLevel::Warn, kModule, "Get transport fail, no Transport info!\n");
        return -1;
    }
    info.packetization = StrParser::findNoCase(scan.text(), "\r\nTransport: DH") != std::string::npos ? RTSP_PACKET_DH : RTSP_PACKET_RTP;

    StrParser v(value);
    auto has = [&](std::string_view key) { return StrParser::findNoCase(value, key) != std::string::npos; };
    auto pairInto = [&](std::string_view key, std::uint32_t* pair) {
        if (findKey(v, key) && nonEmptyAfter(v)) {
            readPair(v, pair[0], pair[1]);
            return true;
        }
        return false;
    };
    // Returns whether the key has a value, not whether that value was usable: a host name gives
    // true but leaves `dest` as it was, as numeric addresses alone are stored.
    auto addressInto = [&](std::string_view key, std::string& dest) {
        if (!findKey(v, key) || !nonEmptyAfter(v))
            return false;
        StrParser token(v.copyUntil("/\\,;", kTokenLimit));
        std::string address;
        if (readAddress(token, address) != ADDRESS_NONE && (SockAddr::isIPv4(address) || SockAddr::isIPv6(address)))
            dest = address;
        return true;
    };
    auto copyServerToClient = [&] {
        info.clientPair[0] = info.serverPair[0];
        info.clientPair[1] = info.serverPair[1];
    };

    // The order of these tests matters, as the later words also occur in the earlier forms:
    // "RTP/AVP/TCP" and "RTP/AVP;multicast" both contain "AVP" and would otherwise be taken for
    // UDP.
    if (has("AVP/TCP")) {
        info.protocol = RTSP_TRANS_TCP_INTERLEAVED;
        // Interleaved channels are shared by both sides, so "interleaved=0-1" puts 0 and 1 into
        // the server pair and the client pair.
        if (pairInto("interleaved=", info.serverPair))
            copyServerToClient();
    } else if (has("multicast")) {
        info.protocol = RTSP_TRANS_MULTICAST;
        info.multicast = 1;
        addressInto("destination=", info.destination);
        if (pairInto("port=", info.serverPair))
            copyServerToClient();
        if (findKey(v, "ttl="))
            readNumber(v, "\r\n", info.ttl);
    } else if (has("AVP")) {
        info.protocol = has("/DHTP") ? RTSP_TRANS_DHTP : RTSP_TRANS_UDP;
        // When the header names no source, the server is taken to send from the host of the
        // request URL. If that URL has no numeric host, the source stays empty.
        if (!addressInto("source=", info.source)) {
            SockAddr address;
            if (parseRtspUrlAddress(requestUrl.c_str(), static_cast<int>(requestUrl.size()), address) == 0)
                info.source = address.host();
        }
        pairInto("server_port=", info.serverPair);
        pairInto("client_port=", info.clientPair);
    } else {
        KIT_LOG(KitLogLevel::Warn, kModule, "Get transport fail, proto is unsupport!\n");
        return -1;
    }
    if (findKey(v, "ssrc=")) {
        while (!v.atEnd() && !isHexDigit(v.peek()))
            v.skip(1);
        // The value is read as hexadecimal: "ssrc=0000001F" gives 31.
        std::uint64_t ssrc = v.readUnsigned(true);
        info.ssrc = static_cast<std::uint32_t>(ssrc);
        v.clearError();
    }
    return 0;
}

// Fails only when there is no Range header. With an unknown unit or an empty value the result is
// still 0 and range.type keeps its initial value, so callers must look at the type. "npt=10.5-"
// gives start 10.5 and end 0.
int CRtspParser::readRange(StrParser& scan, RtspRange& range)
{
    range = RtspRange {};
    scan.reset();
    std::string value;
    if (readHeaderValue(scan, "Range:", value, 4096) < 0)
        return -1;
    StrParser v(value);
    if (findKey(v, "npt=") && nonEmptyAfter(v)) {
        range.type = RTSP_RANGE_NPT;
        readPair(v, range.start, range.end);
    } else if (findKey(v, "clock=") && nonEmptyAfter(v)) {
        range.type = RTSP_RANGE_CLOCK;
        readClockPair(v, range.clockStart, range.clockEnd);
    } else if (findKey(v, "byte=") && nonEmptyAfter(v)) {
        range.type = RTSP_RANGE_BYTE;
        readPair(v, range.byteStart, range.byteEnd);
    }
    return 0;
}

int CRtspParser::readRtpInfo(StrParser& scan, const std::vector<RtspMediaSetup>& media, std::vector<RtpInfoEntry>& out)
{
    out.clear();
    scan.reset();
    std::string value;
    if (readHeaderValue(scan, "RTP-Info:", value, 4096) < 0)
        return -1;
    StrParser items(value);
    while (!items.atEnd()) {
        std::string item = items.copyUntil(",\r\n", 1023);
        // If the limited copy above stopped short of the separator, this one moves on to it, so
        // the rest of an overlong item is not read as the next item.
        items.copyUntil(",\r\n");
        items.skip(1);
        if (item.empty())
            break;
        RtpInfoEntry entry;
        // An item belongs to the first media entry whose control text occurs in it.
        auto match = std::find_if(media.begin(), media.end(), [&](const RtspMediaSetup& m) { return item.find(m.control) != std::string::npos; });
        if (match != media.end()) {
            entry.mediaIndex = match->mediaIndex;
            StrParser fields(item);
            if (findKey(fields, "rtptime="))
                readNumber(fields, ";,\r\n", entry.rtptime);
            if (findKey(fields, "seq="))
                readNumber(fields, ";,\r\n", entry.seq);
        }
        // Items without a matching media entry are stored too, with the entry's initial values, so
        // the positions in `out` follow the order of the items in the header.
        out.push_back(entry);
    }
    return 0;
}

int CRtspParser::readUrlInLine(StrParser& scan, std::string& dest, std::size_t size)
{
    if (scan.locateInLine("rtsp://") < 0)
        return -1;
    // A blank ends the URL, which separates it from the "RTSP/1.0" that follows it in a request
    // line.
    dest = scan.copyUntil("\r\n;, ", size ? size - 1 : 0);
    return 0;
}

// Needs a numeric host, since names are refused and not looked up. `address` is not touched until
// host and port have both been read; without a ":port" the port is 554, and a port above 65535 is
// set to 65535.
int CRtspParser::parseRtspUrlAddress(const char* text, int length, SockAddr& address)
{
    if (!text || length <= 0)
        return -1;
    StrParser scan(std::string_view(text, strnlen(text, static_cast<std::size_t>(length))));
    if (scan.locate("rtsp://") < 0) {
        KIT_LOG(KitLogLevel::Err, kModule, "only support rtsp protocol !\n");
        return -1;
    }
    scan.skip(7);
    scan.skipSpace();
    std::string host;
    AddressType type = readAddress(scan, host, 128);
    if (type == ADDRESS_NONE) {
        KIT_LOG(KitLogLevel::Err, kModule, "parse ip failed\n");
        return -1;
    }
    if (type != ADDRESS_IPV4 && type != ADDRESS_IPV6) {
        KIT_LOG(KitLogLevel::Err, kModule, "iptype = %d \n", static_cast<int>(type));
        return -1;
    }
    std::uint16_t port = kDefaultPort;
    if (scan.peek() == ':') {
        scan.skip(1);
        scan.clearError();
        std::uint64_t value = scan.readUnsigned();
        if (scan.error()) {
            KIT_LOG(KitLogLevel::Err, kModule, "get ip port failed for iptype(%d)\n", static_cast<int>(type));
            return -1;
        }
        port = static_cast<std::uint16_t>(std::min<std::uint64_t>(value, 65535));
    }
    if (!address.setHost(host))
        return -1;
    address.setPort(port);
    return 0;
}

std::string& CRtspParser::applyHeaderEntries(std::string& text, const RtspHeaderList& entries)
{
    const std::size_t capacity = kMessageBufferSize - 1;
    for (const auto& entry : entries) {
        // Each entry is tried on a copy, which replaces the text only if it still fits. An entry
        // that is too long is dropped whole, and shorter ones after it can still go in.
        std::string edited = text;
        std::size_t found = edited.find(entry.name + ":");
        if (found != std::string::npos) {
            std::size_t colon = found + entry.name.size();
            std::size_t lineEnd = edited.find(kLineEnd, colon);
            if (lineEnd == std::string::npos)
                break;
            switch (entry.mode) {
            case 'r':
                edited.replace(colon + 1, lineEnd - colon - 1, " " + entry.value);
                break;
            case 'p':
                // 'p' puts the value in front of the old one and 'a' behind it: "Accept: a" with
                // the value "b" becomes "Accept: b a" or "Accept: a b". The tests for an existing
                // blank avoid a doubled one.
                edited.insert(colon + 1, colon + 1 < edited.size() && edited[colon + 1] == ' ' ? " " + entry.value : " " + entry.value + " ");
                break;
            case 'a':
                edited.insert(lineEnd, lineEnd > 0 && edited[lineEnd - 1] == ' ' ? entry.value : " " + entry.value);
                break;
            default:
                break;
            }
        } else {
            std::size_t end = edited.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            // The position end + 2 lies behind the line end of the last header line and before the
            // empty line, so the new line becomes the last header.
            edited.insert(end + 2, entry.name + ": " + entry.value + "\r\n");
        }
        if (edited.size() <= capacity)
            text = std::move(edited);
    }
    return text;
}

void CRtspParser::collectHeaderLines(std::string_view text, RtspHeaderList& list)
{
    std::size_t end = text.find("\r\n\r\n");
    if (end == std::string_view::npos)
        return;
    std::string_view header = text.substr(0, end);
    RtspHeaderList collected;
    for (;;) {
        // Lines are cut off from the end, and the loop stops when no line end is left. What
        // remains then is the request or status line, which is thus never collected.
        std::size_t cut = header.rfind(kLineEnd);
        if (cut == std::string_view::npos)
            break;
        std::string_view line = header.substr(cut + 2);
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            collected.push_back({ std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)), 'r' });
        header = header.substr(0, cut);
    }
    std::reverse(collected.begin(), collected.end());
    // The collected lines are back in message order here and go in front of entries already in the
    // list, which is not cleared.
    list.insert(list.begin(), collected.begin(), collected.end());
}

int CRtspParser::checkSession(std::string_view text, const RtspInfo& info)
{
    // As long as no session is known, a message is accepted whatever session it carries, or with
    // none.
    if (info.session.empty())
        return 0;
    StrParser scan(text);
    std::string id;
    if (readSessionId(scan, id, 1024) < 0)
        return -1;
    return id == info.session ? 0 : -1;
}

}
