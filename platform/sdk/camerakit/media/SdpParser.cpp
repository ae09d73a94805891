/*
 * Splits a session description into lines and files each one under the session or the latest media
 * section. parse() drives parseLine(), which sends "m=" lines to parseMediaLine() and "a=" lines
 * to parseAttribute(); from the first "m=" on, attributes, connection and bandwidth go to
 * m_media.back(), so line order decides ownership. The helpers pass around views into the input,
 * and what is kept is copied into strings. The query methods then combine session and media
 * values, for direction and control URLs among others.
 */
#include "platform/sdk/camerakit/media/SdpParser.h"

#include "platform/foundation/Base64.h"

#include <algorithm>
#include <charconv>

namespace vorlo {

namespace {

// The carriage return is stripped because parse() splits at the line feed alone, which leaves it
// at the end of CRLF lines.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The whole trimmed text must be a number. On "12x" it returns false but has already written 12 to
// value, so callers must not rely on the old value after a failure.
template <typename T>
bool toNumber(std::string_view text, T& value)
{
    text = trim(text);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Gives at least one part, even for empty text, so callers may read element 0 unchecked. Empty
// parts are kept: "a,,b" gives three.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    while (true) {
        std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    for (auto part : split(text, ' '))
        if (!trim(part).empty())
            out.push_back(trim(part));
    return out;
}

std::optional<SdpConnection> parseConnection(std::string_view value)
{
    auto parts = words(value);
    if (parts.size() < 3)
        return std::nullopt;
    return SdpConnection { std::string(parts[0]), std::string(parts[1]), std::string(parts[2]) };
}

// "AS:512" stores 512 under "AS". A malformed line changes nothing, and a repeated key takes the
// later number.
void parseBandwidth(std::map<std::string, int>& bandwidth, std::string_view value)
{
    std::size_t colon = value.find(':');
    int number = 0;
    if (colon != std::string_view::npos && toNumber(value.substr(colon + 1), number))
        bandwidth[std::string(trim(value.substr(0, colon)))] = number;
}

std::optional<SdpDirection> directionNamed(std::string_view name)
{
    if (name == "sendrecv")
        return SdpDirection::SendRecv;
    if (name == "recvonly")
        return SdpDirection::RecvOnly;
    if (name == "sendonly")
        return SdpDirection::SendOnly;
    if (name == "inactive")
        return SdpDirection::Inactive;
    return std::nullopt;
}

// "96 H264/90000" for the media's first format.
void parseRtpmap(SdpMedia& media, std::string_view value)
{
    auto parts = words(value);
    int type = -1;
    // Lines for the media's other formats are ignored, since SdpMedia describes just the first
    // one.
    if (parts.size() < 2 || !toNumber(parts[0], type) || type != media.payloadType)
        return;
    auto fields = split(parts[1], '/');
    media.encodingName = std::string(fields[0]);
    // Put back to 0 because a failed toNumber() may have left a partial number.
    // "MPEG4-GENERIC/48000/2" gives rate 48000 and 2 channels.
    if (fields.size() > 1 && !toNumber(fields[1], media.clockRate))
        media.clockRate = 0;
    if (fields.size() > 2 && !toNumber(fields[2], media.channels))
        media.channels = 0;
}

void parseFmtp(SdpMedia& media, std::string_view value)
{
    // Cut at the first space only; later spaces may follow the semicolons between parameters and
    // are trimmed there.
    std::size_t space = value.find(' ');
    int type = -1;
    if (space == std::string_view::npos || !toNumber(value.substr(0, space), type) || type != media.payloadType)
        return;
    for (auto parameter : split(value.substr(space + 1), ';')) {
        parameter = trim(parameter);
        if (parameter.empty())
            continue;
        // The first equals sign ends the key, so Base64 padding at the end of a value survives. A
        // parameter without one is stored with an empty value.
        std::size_t equals = parameter.find('=');
        std::string key = lower(trim(parameter.substr(0, equals)));
        std::string_view item = equals == std::string_view::npos ? std::string_view() : trim(parameter.substr(equals + 1));
        media.fmtp[key] = std::string(item);
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}

// An absent key and a key with an empty value both give an empty string.
std::string SdpMedia::fmtpValue(std::string_view key) const
{
    auto found = fmtp.find(lower(key));
    return found == fmtp.end() ? std::string() : found->second;
}

int SdpMedia::fmtpInt(std::string_view key, int fallback) const
{
    int value = 0;
    // The number goes to a local first, so a partly read one is never returned instead of the
    // fallback.
    return toNumber(fmtpValue(key), value) ? value : fallback;
}

std::vector<std::uint8_t> SdpMedia::spropParameterSets() const
{
    std::vector<std::uint8_t> out;
    std::string value = fmtpValue("sprop-parameter-sets");
    if (value.empty())
        return out;
    for (auto set : split(value, ',')) {
        // One set that fails to decode or decodes to nothing discards them all, so the caller gets
        // the full list or none.
        auto bytes = base64DecodeUnpadded(trim(set));
        if (!bytes || bytes->empty())
            return {};
        const std::uint8_t startCode[] = { 0, 0, 0, 1 };
        out.insert(out.end(), std::begin(startCode), std::end(startCode));
        out.insert(out.end(), bytes->begin(), bytes->end());
    }
    return out;
}

std::vector<std::uint8_t> SdpMedia::configBytes() const
{
    std::string value = fmtpValue("config");
    // Two digits make one byte, so an odd length is refused: "1210" gives 0x12, 0x10.
    if (value.size() % 2 != 0)
        return {};
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < value.size(); i += 2) {
        int high = hexDigit(value[i]);
        int low = hexDigit(value[i + 1]);
        if (high < 0 || low < 0)
            return {};
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

// Pointers from media() and sessionAttribute() are invalid after this, and so after each parse().
void SdpParser::clear()
{
    *this = SdpParser {};
}

bool SdpParser::parse(std::string_view text)
{
    clear();
    bool first = true;
    for (auto line : split(text, '\n')) {
        line = trim(line);
        if (line.empty())
            continue;
        if (line.size() < 2 || line[1] != '=') {
            if (first)
                break;
            continue; // a stray line is skipped, as servers add blank or garbled ones
        }
        // The first usable line must be "v=". Leaving the loop here keeps m_version at -1, which
        // the check after the loop turns into a failure.
        if (first && line[0] != 'v')
            break;
        first = false;
        if (!parseLine(line[0], line.substr(2))) {
            clear();
            return false;
        }
    }
    if (m_version < 0) {
        clear();
        return false;
    }
    m_text = std::string(text);
    return true;
}

// Only a bad "v=" or "m=" line returns false, and that makes parse() reject the whole description.
// Unknown types are accepted and not stored separately; they remain in text().
bool SdpParser::parseLine(char type, std::string_view value)
{
    bool inMedia = !m_media.empty();
    switch (type) {
    case 'v':
        return toNumber(value, m_version) && m_version >= 0;
    case 'o':
        m_origin = std::string(value);
        return true;
    case 's':
        m_sessionName = std::string(value);
        return true;
    // A connection line with fewer than three words clears any earlier value at the same level.
    case 'c':
        (inMedia ? m_media.back().connection : m_connection) = parseConnection(value);
        return true;
    case 'b':
        parseBandwidth(inMedia ? m_media.back().bandwidth : m_bandwidth, value);
        return true;
    case 'm':
        return parseMediaLine(value);
    case 'a':
        parseAttribute(value);
        return true;
    default:
        return true;
    }
}

bool SdpParser::parseMediaLine(std::string_view value)
{
    auto parts = words(value);
    if (parts.size() < 3)
        return false;
    SdpMedia media;
    media.type = std::string(parts[0]);
    // "49170/2" means port 49170 with a port count of 2; without the slash the count stays 1.
    auto ports = split(parts[1], '/');
    if (!toNumber(ports[0], media.port) || media.port < 0 || media.port > 65535)
        return false;
    if (ports.size() > 1 && (!toNumber(ports[1], media.portCount) || media.portCount < 1))
        return false;
    media.protocol = std::string(parts[2]);
    for (std::size_t i = 3; i < parts.size(); ++i)
        media.formats.emplace_back(parts[i]);
    int type = -1;
    // RTP payload types have 7 bits. For any other first format payloadType stays -1.
    if (!media.formats.empty() && toNumber(media.formats[0], type) && type >= 0 && type <= 127)
        media.payloadType = type;
    // Added only after all checks; from here on the following lines belong to this media.
    m_media.push_back(std::move(media));
    return true;
}

void SdpParser::parseAttribute(std::string_view value)
{
    // Only the first colon separates name and value, so a control URL keeps its own. A flag such
    // as "recvonly" has no colon and gets an empty value.
    std::size_t colon = value.find(':');
    std::string name(trim(value.substr(0, colon)));
    std::string_view item = colon == std::string_view::npos ? std::string_view() : trim(value.substr(colon + 1));
    if (!m_media.empty()) {
        parseMediaAttribute(m_media.back(), name, item);
        return;
    }
    m_attributes.emplace_back(name, std::string(item));
    if (name == "control")
        m_control = std::string(item);
    else if (name == "range")
        m_range = parseRange(item);
    else if (auto direction = directionNamed(name))
        m_direction = direction;
}

void SdpParser::parseMediaAttribute(SdpMedia& media, std::string_view name, std::string_view value)
{
    // The raw pair is kept even when the attribute is also interpreted below.
    media.attributes.emplace_back(std::string(name), std::string(value));
    if (name == "rtpmap")
        parseRtpmap(media, value);
    else if (name == "fmtp")
        parseFmtp(media, value);
    else if (name == "control")
        media.control = std::string(value);
    else if (auto direction = directionNamed(name))
        media.direction = direction;
}

// The pointer refers to an element of m_attributes. An empty prefix matches the first attribute.
const std::pair<std::string, std::string>* SdpParser::sessionAttribute(std::string_view prefix) const
{
    for (const auto& attribute : m_attributes)
        if (std::string_view(attribute.first).starts_with(prefix))
            return &attribute;
    return nullptr;
}

// An index out of range is answered like a media without its own direction.
SdpDirection SdpParser::direction(std::size_t index) const
{
    const SdpMedia* m = media(index);
    if (m && m->direction)
        return *m->direction;
    return m_direction.value_or(SdpDirection::SendRecv);
}

// The result is never empty: text that can't be read as npt comes back with isNpt false.
// "npt=0-7.5" gives 0 and 7.5, while "npt=now-" gives start 0 and the open end -1.
std::optional<SdpRange> SdpParser::parseRange(std::string_view value)
{
    SdpRange range;
    range.text = std::string(value);
    if (!value.starts_with("npt="))
        return range;
    auto bounds = value.substr(4);
    std::size_t dash = bounds.find('-');
    if (dash == std::string_view::npos)
        return range;
    auto start = trim(bounds.substr(0, dash));
    auto end = trim(bounds.substr(dash + 1));
    double number = 0;
    if (start != "now" && !start.empty() && !toNumber(start, number))
        return range;
    range.start = number;
    range.end = -1;
    if (!end.empty() && !toNumber(end, range.end))
        return range;
    // Set last, so start and end have a meaning only when isNpt is true.
    range.isNpt = true;
    return range;
}

std::string SdpParser::resolveControl(std::string_view control, std::string_view base)
{
    if (control.empty() || control == "*")
        return std::string(base);
    if (control.find("://") != std::string_view::npos)
        return std::string(control);
    // An absolute path replaces the base's path but keeps scheme and host: base path "/live/" with
    // "/track1" ends in "/track1". The search starts 3 characters on, behind "://". A base without
    // a path is kept whole.
    if (control.front() == '/') {
        std::size_t scheme = base.find("://");
        std::size_t path = scheme == std::string_view::npos ? std::string_view::npos : base.find('/', scheme + 3);
        return std::string(base.substr(0, path)) + std::string(control);
    }
    // A relative control is appended and does not replace the last path segment, unlike in usual
    // URL resolution: "/live" with "trackID=1" gives "/live/trackID=1".
    std::string url(base);
    if (url.empty() || url.back() != '/')
        url += '/';
    return url + std::string(control);
}

std::string SdpParser::sessionControlUrl(std::string_view baseUrl) const
{
    return resolveControl(m_control, baseUrl);
}

// The session control is resolved first and becomes the base for the media's. An index out of
// range gives the session URL.
std::string SdpParser::controlUrl(std::size_t index, std::string_view baseUrl) const
{
    const SdpMedia* m = media(index);
    std::string session = sessionControlUrl(baseUrl);
    return m ? resolveControl(m->control, session) : session;
}

}
