/*
 * Builds RTSP requests from an RtspInfo and stores what the replies say back into the same object.
 * getRequest notes the sequence number it used, in the media entry for SETUP and through cseqField
 * otherwise, and parseReply ignores a reply whose number does not match that note. One exchange
 * feeds the next: a DESCRIBE reply can change the base URL, and a SETUP reply supplies the session
 * that later requests carry. SETUP is requested once for each media entry, with setupIndex moving
 * on each time.
 */
#include "camerastream/CRtspReqParser.h"

#include "camerastream/RtspText.h"
#include "platform/sdk/camerakit/KitLog.h"

#include <algorithm>
#include <limits>

namespace vorlo {

const char* CRtspReqParser::kModule = "Src/Rtsp/RtspReqParser";

namespace {

constexpr std::size_t kUrlLimit = 1023;

std::string clockText(const RtspClockTime& t)
{
    std::string text = formatText("%04d%02d%02dT%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    // Hundredths are written only when present: 5 gives "20240102T030405.05Z" and 0 gives
    // "20240102T030405Z". The padding to two digits keeps 5 from reading as 50.
    if (t.hundredths >= 1)
        text += formatText(".%02d", t.hundredths);
    return text + "Z";
}

// Month and day start at 1, so a zero in the date marks a time that was not set, and playHeaders
// then leaves it out.
bool hasDate(const RtspClockTime& t) { return t.year >= 1 && t.month >= 1 && t.day >= 1; }

std::uint32_t* cseqField(RtspInfo& info, int method)
{
    switch (method) {
    case RTSP_OPTIONS: return &info.options.cseq;
    case RTSP_DESCRIBE: return &info.describe.cseq;
    case RTSP_PLAY: return &info.play.cseq;
    case RTSP_PAUSE: return &info.pause.cseq;
    case RTSP_TEARDOWN: return &info.teardown.cseq;
    case RTSP_SET_PARAMETER:
    // Both parameter methods share one slot, so sending the second overwrites the number of the
    // first, and a reply to the first is then ignored by parseReply.
    case RTSP_GET_PARAMETER: return &info.parameter.cseq;
    // SETUP has no slot here because several of its requests can be open at once; each media entry
    // keeps its own number.
    default: return nullptr;
    }
}

RtspHeaderList* requestHeaders(RtspInfo& info, int method)
{
    switch (method) {
    case RTSP_OPTIONS: return &info.options.requestHeaders;
    case RTSP_DESCRIBE: return &info.describe.requestHeaders;
    case RTSP_PLAY: return &info.play.requestHeaders;
    case RTSP_TEARDOWN: return &info.teardown.requestHeaders;
    case RTSP_SET_PARAMETER:
    case RTSP_GET_PARAMETER: return &info.parameter.requestHeaders;
    // Methods without a list, such as SETUP and PAUSE, still receive the common headers in
    // getRequest.
    default: return nullptr;
    }
}

RtspHeaderList* replyHeaders(RtspInfo& info, int method)
{
    switch (method) {
    case RTSP_OPTIONS: return &info.options.replyHeaders;
    case RTSP_DESCRIBE: return &info.describe.replyHeaders;
    case RTSP_PLAY: return &info.play.replyHeaders;
    case RTSP_SET_PARAMETER:
    case RTSP_GET_PARAMETER: return &info.parameter.replyHeaders;
    default: return nullptr;
    }
}

}

// An absolute control replaces the base URL; a relative one is joined with exactly one added slash
// if the base does not end in one, so "live" and "live/" both give "live/trackID=1". A negative
// mediaIndex stands for the base URL itself.
bool CRtspReqParser::setupUrl(const RtspInfo& info, const RtspMediaSetup& media, std::string& url)
{
    if (media.control.find("rtsp://") != std::string::npos) {
        url = media.control;
    } else {
        url = info.url;
        if (media.mediaIndex >= 0)
            url += (!url.empty() && url.back() == '/') ? media.control : "/" + media.control;
    }
    url = url.substr(0, kUrlLimit);
    return true;
}

bool CRtspReqParser::setupTransport(const RtspMediaSetup& media, std::string& header)
{
    const RtspTransportInfo& t = media.transport;
    const char* word = t.packetization == RTSP_PACKET_DH ? "DH" : "RTP";
    switch (t.protocol) {
    case RTSP_TRANS_TCP_INTERLEAVED:
    case RTSP_TRANS_TCP:
        header = formatText("Transport: %s/AVP/TCP;unicast;interleaved=%u-%u\r\n", word, t.clientPair[0], t.clientPair[1]);
        return true;
    case RTSP_TRANS_UDP:
        header = formatText("Transport: %s/AVP/UDP;unicast;client_port=%u-%u\r\n", word, t.clientPair[0], t.clientPair[1]);
        return true;
    case RTSP_TRANS_DHTP:
        header = formatText("Transport: %s/AVP/DHTP;unicast\r\n", word);
        return true;
    case RTSP_TRANS_MULTICAST:
        header = formatText("Transport: %s/AVP;multicast", word);
        // With a known group address the request names the group, its ports and the ttl; without
        // one it offers just the client ports.
        if (!t.destination.empty())
            header += formatText(";destination=%s;port=%u-%u;ttl=%d", t.destination.c_str(), t.clientPair[0], t.clientPair[1], t.ttl);
        else
            header += formatText(";client_port=%u-%u", t.clientPair[0], t.clientPair[1]);
        header += "\r\n";
        return true;
    default:
        KIT_LOG(KitLogLevel::Warn, kModule, "get setup request fail! proto is unsupported!\n");
        return false;
    }
}

std::string CRtspReqParser::playHeaders(const RtspInfo& info)
{
    std::string text;
    const auto& play = info.play;
    // Normal speed, 1.0, needs no header. A speed of 2 gives "2.000", while 0 is the marker for
    // "full".
    if (play.speed != 1.0) {
        text += play.scale ? "Scale: " : "Speed: ";
        text += play.speed == 0 ? std::string("full\r\n") : formatText("%.3f\r\n", play.speed);
    }
    const RtspRange& r = play.range;
    std::string range;
    // Each range type has its own mark for "not set": a negative start for npt, a missing date for
    // clock and -1 for byte. In those cases no Range line is written. The end is optional too: npt
    // start 10 with end 0 gives "npt=10.000000-".
    if (r.type == RTSP_RANGE_NPT && r.start >= 0) {
        range = formatText("Range: npt=%.6f-", r.start);
        if (r.end > 0)
            range += formatText("%.6f", r.end);
    } else if (r.type == RTSP_RANGE_CLOCK && hasDate(r.clockStart)) {
        range = "Range: clock=" + clockText(r.clockStart) + "-";
        if (hasDate(r.clockEnd))
            range += clockText(r.clockEnd);
    } else if (r.type == RTSP_RANGE_BYTE && r.byteStart != -1) {
        range = formatText("Range: byte=%llu-", static_cast<unsigned long long>(r.byteStart));
        // The largest 64-bit value stands for an open end, so nothing follows the '-'.
        if (r.byteEnd != std::numeric_limits<std::int64_t>::max())
            range += formatText("%llu", static_cast<unsigned long long>(r.byteEnd));
    }
    if (!range.empty())
        text += range + "\r\n";
    return text;
}

std::optional<std::string> CRtspReqParser::getRequest(std::uint32_t cseq, int method, RtspInfo* info)
{
    if (!info) {
        KIT_LOG(KitLogLevel::Warn, kModule, "RtspInfo is null \n");
        return std::nullopt;
    }
    if (method < 0 || method > RTSP_ANNOUNCE) {
        KIT_LOG(KitLogLevel::Warn, kModule, "get request fail! method is unsupported!\n");
        return std::nullopt;
    }
    if (method == RTSP_ANNOUNCE)
        return std::nullopt;

    std::string url = info->url;
    std::string own;
    switch (method) {
    case RTSP_DESCRIBE:
        own = "Accept: application/sdp\r\n";
        break;
    case RTSP_SETUP: {
        auto& media = info->setup.media;
        // Once setupIndex has passed the last media entry, the empty result tells the caller that
        // there is nothing left to set up.
        if (info->setupIndex < 0 || static_cast<std::size_t>(info->setupIndex) >= media.size())
            return std::nullopt;
        RtspMediaSetup& entry = media[static_cast<std::size_t>(info->setupIndex)];
        if (!setupTransport(entry, own))
            return std::nullopt;
        // The index moves on only after the transport line could be built, so an entry with an
        // unsupported protocol stays the current one. `entry` refers to the vector element and is
        // not affected by the change.
        ++info->setupIndex;
        // parseSetup finds the media entry of a reply by this number, so it has to be stored
        // before the request goes out.
        entry.cseq = cseq;
        setupUrl(*info, entry, url);
        break;
    }
    case RTSP_PLAY:
        if (!info->play.aggregateUrl.empty())
            url = info->play.aggregateUrl;
        own = playHeaders(*info);
        break;
    case RTSP_TEARDOWN:
        if (!info->teardown.url.empty())
            url = info->teardown.url;
        break;
    default:
        break;
    }
    if (std::uint32_t* field = cseqField(*info, method))
        *field = cseq;

    std::string text = formatText("%s %s RTSP/1.0\r\nCSeq: %u\r\n", kRtspMethodNames[static_cast<std::size_t>(method)], url.c_str(), cseq);
    if (!info->userAgent.empty())
        text += "User-Agent: " + info->userAgent + "\r\n";
    if (!info->session.empty())
        text += "Session: " + info->session + "\r\n";
    text += own;
    const auto& parameter = info->parameter;
    bool withBody = (method == RTSP_SET_PARAMETER || method == RTSP_GET_PARAMETER) && !parameter.body.empty();
    if (withBody) {
        text += formatText("Content-Length: %d\r\n", static_cast<int>(parameter.body.size()));
        text += "Content-Type: " + (parameter.contentType.empty() ? std::string("text/parameters") : parameter.contentType) + "\r\n";
        text += "\r\n" + parameter.body;
    } else {
        text += "\r\n";
    }
    // The method's own entries come first and the common ones second, so where both replace the
    // same header, the common value is the one that stays. Both need the finished message, because
    // new lines are placed by its empty line.
    if (RtspHeaderList* list = requestHeaders(*info, method))
        applyHeaderEntries(text, *list);
    applyHeaderEntries(text, info->commonHeaders);
    if (text.size() >= kMessageBufferSize) {
        KIT_LOG(KitLogLevel::Warn, kModule, "request does not fit its buffer!\n");
        return std::nullopt;
    }
    return text;
}

int CRtspReqParser::readStatusAndBase(StrParser& scan, int method, RtspInfo& info)
{
    std::uint32_t status = 0;
    if (readStatusCode(scan, status) < 0)
        return -1;
    const std::string& text = scan.text();
    if (method == RTSP_DESCRIBE) {
        std::size_t found = StrParser::findNoCase(text, "Content-Base: ");
        if (found != std::string::npos && found > 0) {
            // 14 is the length of "Content-Base: " with its blank.
            scan.setPos(found + 14);
            std::string value = scan.copyUntil("\r\n", kUrlLimit);
            if (!value.empty() && value.find("rtsp://") != std::string::npos) {
                info.url = value;
            } else if (!value.empty()) {
                std::size_t scheme = info.url.find("rtsp://");
                std::size_t slash = scheme == std::string::npos ? std::string::npos : info.url.find('/', scheme + 7);
                if (slash != std::string::npos) {
                    std::string base = info.url.substr(0, std::min(slash, kUrlLimit));
                    info.url = (value[0] == '/' ? base + value : base + "/" + value).substr(0, kUrlLimit);
                }
            }
        }
    }
    if (status == 301 || status == 302) {
        scan.reset();
        std::string location;
        // The result must be above 0, so an empty Location does not wipe the URL. The next
        // getRequest uses the new one.
        if (readHeaderValue(scan, "Location:", location, kUrlLimit + 1) > 0)
            info.url = location;
        return -1;
    }
    return 0;
}

int CRtspReqParser::parseOptions(const std::string& text, RtspInfo& info)
{
    std::size_t publicAt = StrParser::findNoCase(text, "\r\nPublic:");
    if (publicAt == std::string::npos) {
        KIT_LOG(KitLogLevel::Warn, kModule, "parse option reply fail! no public info!\n");
        return -1;
    }
    std::string_view fromPublic = std::string_view(text).substr(publicAt + 2);
    info.options.publicCount = 0;
    // Methods are stored in the order of their numbers, not in the order of the header, and the
    // count restarts with each reply.
    for (int method = 0; method <= RTSP_ANNOUNCE; ++method) {
        if (StrParser::findNoCase(fromPublic, kRtspMethodNames[static_cast<std::size_t>(method)]) != std::string_view::npos)
            info.options.publicMethods[info.options.publicCount++] = method;
    }
    StrParser scan(text);
    if (scan.locate("Range: clock=") >= 0) {
        scan.skip(13);
        RtspRange range;
        StrParser value(scan.copyUntil("\r\n"));
        // The value is wrapped into a header line of its own so that readRange can parse it. Only
        // the start of the range is kept, as the server's clock.
        std::string rangeText = "Range: clock=" + value.text() + "\r\n";
        StrParser rangeScan(rangeText);
        readRange(rangeScan, range);
        if (range.type == RTSP_RANGE_CLOCK)
            info.options.serverClock = range.clockStart;
    }
    return 0;
}

int CRtspReqParser::parseDescribe(const std::string& text, RtspInfo& info)
{
    StrParser scan(text);
    // A redirect counts as handled and returns 0 with the old SDP left as it was. Past this point
    // a reply without a body gives -1, the result of readContent.
    if (readStatusAndBase(scan, RTSP_DESCRIBE, info) < 0)
        return 0;
    return readContent(scan, info.describe.contentType, info.describe.sdp);
}

int CRtspReqParser::parseSetup(std::uint32_t cseq, const std::string& text, RtspInfo& info)
{
    auto& media = info.setup.media;
    auto entry = std::find_if(media.begin(), media.end(), [&](const RtspMediaSetup& m) { return m.cseq == cseq; });
    // A reply that fits no SETUP request sent is ignored without an error.
    if (entry == media.end())
        return 0;
    StrParser scan(text);
    if (readStatusAndBase(scan, RTSP_SETUP, info) < 0)
        return 0;
    RtspMediaSetupReply reply;
    reply.cseq = cseq;
    reply.mediaIndex = entry->mediaIndex;
    readTransport(scan, reply.transport, info.url);
    auto& asked = entry->transport.clientPair;
    const auto& got = reply.transport.clientPair;
    // The server may assign other channels or ports than those requested: if 0-1 was asked for and
    // the reply says 2-3, the media entry is changed to 2-3. Multicast entries keep their own
    // values.
    if (entry->transport.protocol != RTSP_TRANS_MULTICAST && (asked[0] != got[0] || asked[1] != got[1])) {
        KIT_LOG(KitLogLevel::Warn, kModule, "cli_rtp_channel or cli_rtcp_channel is not same as expected!\n");
        asked[0] = got[0];
        asked[1] = got[1];
    }
    info.setup.replies.push_back(reply);
    // The first reply with a session id decides it; later SETUP replies do not change it. A
    // separate scanner is used because readSessionId leaves it on the header value, where the
    // timeout is then read as well.
    if (info.session.empty()) {
        StrParser session(text);
        if (readSessionId(session, info.session, 1024) == 0) {
            session.reset();
            readSessionTimeout(session, info.sessionTimeout);
        }
    }
    return 0;
}

int CRtspReqParser::parseReply(std::uint32_t cseq, int method, const char* text, RtspInfo* info)
{
    if (!text || !info) {
        KIT_LOG(KitLogLevel::Warn, kModule, "RtspInfo is null !\n");
        return -1;
    }
    if (method == RTSP_ANNOUNCE)
        return -1;
    if (method < 0 || method > RTSP_ANNOUNCE) {
        KIT_LOG(KitLogLevel::Err, kModule, "unsupport method: %d\n", method);
        return -1;
    }
    std::string reply(text);
    if (method == RTSP_SETUP)
        return parseSetup(cseq, reply, *info);
    // Every method number that gets here must have a slot in cseqField, since the pointer is used
    // without a test. SETUP and ANNOUNCE have left before this line. A reply with another number
    // is ignored with 0.
    if (*cseqField(*info, method) != cseq)
        return 0;
    int result = 0;
    StrParser scan(reply);
    switch (method) {
    case RTSP_OPTIONS:
        result = parseOptions(reply, *info);
        break;
    case RTSP_DESCRIBE:
        result = parseDescribe(reply, *info);
        break;
    case RTSP_PLAY:
        readRange(scan, info->play.replyRange);
        // Both readers rewind the scanner, so they can share it. The media list must still be the
        // one used for SETUP, as its controls link the entries to their media.
        readRtpInfo(scan, info->setup.media, info->play.rtpInfo);
        break;
    case RTSP_SET_PARAMETER:
    case RTSP_GET_PARAMETER:
        // The result is dropped because a parameter reply may well have no body; the type and body
        // are then empty.
        readContent(scan, info->parameter.replyContentType, info->parameter.replyBody);
        break;
    default:
        break;
    }
    // Headers are collected only from replies parsed without an error. SETUP has returned earlier,
    // and PAUSE and TEARDOWN have no list.
    if (result == 0)
        if (RtspHeaderList* list = replyHeaders(*info, method))
            collectHeaderLines(reply, *list);
    return result;
}

}
