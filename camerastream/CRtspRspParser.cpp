/*
 * Turns a client's RTSP request into stored fields plus a status code, and a status code back into
 * reply text. parseRequest picks a branch by method, writes what it reads into the caller's
 * RtspInfo and returns the status that getReply takes. The session id and the redirect URL reach
 * getReply through that same RtspInfo, so one object should serve both calls. Headers of some
 * methods are also kept as raw lines for the caller.
 */
#include "camerastream/CRtspRspParser.h"

#include "camerastream/RtspText.h"
#include "platform/sdk/camerakit/KitClock.h"
#include "platform/sdk/camerakit/KitLog.h"

#include <cstdlib>
#include <random>
#include <utility>

namespace vorlo {

const char* CRtspRspParser::kModule = "Src/Rtsp/RtspRspParser";

namespace {

// getReply refuses a status that has no row here, so a code returned by the request parsing needs
// an entry in this table.
constexpr std::pair<int, const char*> kStatusTable[] = {
    { 100, "Continue" }, { 200, "OK" }, { 201, "Created" }, { 250, "Low on Storage Space" },
    { 300, "Multiple Choices" }, { 301, "Moved Permanently" }, { 302, "Moved Temporarily" }, { 303, "See Other" },
    { 304, "Not Modified" }, { 305, "Use Proxy" }, { 400, "Bad Request" }, { 401, "Unauthorized" },
    { 402, "Payment Required" }, { 403, "Forbidden" }, { 404, "Not Found" }, { 405, "Method Not Allowed" },
    { 406, "Not Acceptable" }, { 407, "Proxy Authentication Required" }, { 408, "Request Time-out" }, { 410, "Gone" },
    { 411, "Length Required" }, { 412, "Precondition Failed" }, { 413, "Request Entity Too Large" },
    { 414, "Request-URI Too Large" }, { 415, "Unsupported Media Type" }, { 451, "Parameter Not Understood" },
    { 452, "Conference Not Found" }, { 453, "Not Enough Bandwidth" }, { 454, "Session Not Found" },
    { 455, "Method Not Valid in This State" }, { 456, "Header Field Not Valid for Resource" }, { 457, "Invalid Range" },
    { 458, "Parameter Is Read-Only" }, { 459, "Aggregate operation not allowed" }, { 460, "Only aggregate operation allowed" },
    { 461, "Unsupported transport" }, { 462, "Destination unreachable" }, { 500, "Internal Server Error" },
    { 501, "Not Implemented" }, { 502, "Bad Gateway" }, { 503, "Service Unavailable" }, { 504, "Gateway Time-out" },
    { 505, "RTSP Version not supported" }, { 551, "Option not supported" },
};

// The value of a "\r\n<name>" header line, or none.
bool lineValue(const std::string& text, std::string_view name, std::string& value)
{
    // The search covers the whole text, so callers pass the name with its leading line break and
    // colon. That ties the match to the start of a line: "X-Speed: 2" is not taken for "Speed: ".
    std::size_t at = StrParser::findNoCase(text, name);
    if (at == std::string::npos)
        return false;
    StrParser scan(text);
    scan.setPos(at + name.size());
    value = scan.copyUntil("\r\n", 1023);
    return true;
}

double rateValue(const std::string& value, bool& readable)
{
    // Conversion starts at the first digit, so "x2.5" gives 2.5. A value with no digit gives 1.0
    // and clears readable.
    std::size_t first = value.find_first_of("0123456789");
    readable = first != std::string::npos;
    return readable ? std::strtod(value.c_str() + first, nullptr) : 1.0;
}

}

const char* CRtspRspParser::reasonPhrase(int status)
{
    for (auto& [code, phrase] : kStatusTable) {
        if (code == status)
            return phrase;
    }
    return nullptr;
}

// Reads the URL first because readTransport takes it as an argument, yet reports a bad transport
// (461) ahead of a missing URL (503). The media entry and its reply entry are appended together
// after the last failure return, so a refused SETUP adds neither.
int CRtspRspParser::parseSetup(std::uint32_t cseq, const std::string& text, RtspInfo& info)
{
    RtspMediaSetup media;
    media.cseq = cseq;
    StrParser scan(text);
    std::string url;
    bool hasUrl = readUrlInLine(scan, url, 1024) == 0;
    if (readTransport(scan, media.transport, url) < 0)
        return 461;
    if (!hasUrl)
        return 503;
    // The searched text is nine characters long, so atoi starts right behind it: "/trackID=1"
    // gives 1. A URL without it gives -1.
    std::size_t track = url.find("/trackID=");
    media.mediaIndex = track == std::string::npos ? -1 : std::atoi(url.c_str() + track + 9);
    // A key management header passes only with the mikey protocol text. Both searches are
    // case-sensitive, and only the presence of the data is recorded.
    if (text.find("keymgmt: ") != std::string::npos) {
        if (text.find("prot=mikey; data=") == std::string::npos) {
            KIT_LOG(KitLogLevel::Err, kModule, "can't find proto value,client invalid setup request:%s\n", maskAuthorization(text).c_str());
            return 400;
        }
        media.keyManagement = 1;
    }
    info.setup.media.push_back(media);
    static std::minstd_rand random(static_cast<unsigned>(KitClock::secondsSince1970() & 0xFF) + 1);
    RtspMediaSetupReply reply;
    reply.cseq = cseq;
    reply.transport = media.transport;
    reply.transport.ssrc = static_cast<std::uint32_t>(random());
    reply.mediaIndex = media.mediaIndex;
    info.setup.replies.push_back(reply);
    // The first SETUP creates the id from the microsecond clock and later ones keep it, so the
    // tracks of a presentation share one session.
    if (info.session.empty())
        info.session = formatText("%lld", static_cast<long long>(KitClock::microseconds()));
    return 200;
}

int CRtspRspParser::parsePlay(std::uint32_t cseq, const std::string& text, RtspInfo& info)
{
    auto& play = info.play;
    play.cseq = cseq;
    StrParser scan(text);
    readRange(scan, play.range);
    // The URL stands in the request line, ahead of the Range header just read, so the scanner has
    // to return to the start.
    scan.reset();
    if (readUrlInLine(scan, play.aggregateUrl, 1024) < 0)
        return 404;
    play.scale = false;
    std::string value;
    bool readable = false;
    // Speed wins over Scale when both are present, and neither means 1.0. play.scale turns true
    // only for a Scale header that held a number.
    if (lineValue(text, "\r\nSpeed: ", value)) {
        // A value of exactly "full" is stored as 0. The length test keeps longer words out:
        // "fuller" goes to rateValue and gives 1.0.
        play.speed = StrParser::startsWithNoCase(value, "full") && value.size() == 4 ? 0 : rateValue(value, readable);
    } else if (lineValue(text, "\r\nScale: ", value)) {
        play.speed = rateValue(value, readable);
        play.scale = readable;
    } else {
        play.speed = 1.0;
    }
    // The reply range starts as the range asked for, and RTP info left by an earlier PLAY is
    // dropped.
    play.replyRange = play.range;
    play.rtpInfo.clear();
    return 200;
}

int CRtspRspParser::parseRequest(std::uint32_t cseq, int method, const char* text, RtspInfo& info)
{
    if (!text)
        return 454;
    std::string request(text);
    // The session check depends on the numeric order of the method constants, so renumbering them
    // changes which requests are checked.
    if (method >= RTSP_DESCRIBE && method <= RTSP_PAUSE && checkSession(request, info) != 0)
        return 454;
    int status = 200;
    // Stays null for SETUP, PAUSE and TEARDOWN, whose header lines are not collected.
    RtspHeaderList* collect = nullptr;
    StrParser scan(request);
    switch (method) {
    case RTSP_OPTIONS:
        info.options.cseq = cseq;
        collect = &info.options.requestHeaders;
        break;
    case RTSP_DESCRIBE:
        info.describe.cseq = cseq;
        status = readUrlInLine(scan, info.url, 256) < 0 ? 503 : 200;
        collect = &info.describe.requestHeaders;
        break;
    case RTSP_SETUP:
        status = parseSetup(cseq, request, info);
        break;
    case RTSP_PLAY:
        status = parsePlay(cseq, request, info);
        collect = &info.play.requestHeaders;
        break;
    case RTSP_PAUSE:
        info.pause.cseq = cseq;
        break;
    case RTSP_TEARDOWN:
        info.teardown.cseq = cseq;
        status = readUrlInLine(scan, info.teardown.url, 1024) < 0 ? 404 : 200;
        break;
    case RTSP_SET_PARAMETER:
    case RTSP_GET_PARAMETER:
        info.parameter.cseq = cseq;
        // The result is not tested, so a parameter request without a body, as used for keep-alive,
        // still gets 200.
        readContent(scan, info.parameter.contentType, info.parameter.body);
        collect = &info.parameter.requestHeaders;
        break;
    default:
        return 551;
    }
    // Also runs when the status is an error: a PLAY answered with 404 still has its headers
    // collected.
    if (collect)
        collectHeaderLines(request, *collect);
    return status;
}

// Gives none for an unlisted status or when the finished text would fill kMessageBufferSize.
std::optional<std::string> CRtspRspParser::getReply(std::uint32_t cseq, int status, const RtspInfo& info)
{
    const char* phrase = reasonPhrase(status);
    if (!phrase) {
        KIT_LOG(KitLogLevel::Warn, kModule, "status_code is no supported!\n");
        return std::nullopt;
    }
    std::string text = formatText("RTSP/1.0 %d %s\r\nCSeq: %d\r\n", status, phrase, static_cast<int>(cseq));
    if (!info.userAgent.empty())
        text += "Server:  " + info.userAgent + "\r\n";
    if (!info.session.empty())
        text += "Session: " + info.session + "\r\n";
    if (status == 301 || status == 302)
        text += "Location:" + info.url + "\r\n";
    text += "\r\n";
    // Works on the complete header block, so the size test has to follow it to cover what it
    // changes.
    applyHeaderEntries(text, info.commonHeaders);
    if (text.size() >= kMessageBufferSize)
        return std::nullopt;
    return text;
}

}
