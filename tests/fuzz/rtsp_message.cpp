// Fuzzes the RTSP message layer: preParse, the reply readers of every method, the request reader
// and the header-line helpers over arbitrary text.
#include "camerastream/CRtspReqParser.h"
#include "camerastream/CRtspRspParser.h"

#include "platform/foundation/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace vorlo;

// Log lines would only slow the runs down.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setLevel(LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The copy adds the terminating NUL that the c_str() readers below depend on; the raw input
    // has none.
    std::string text(reinterpret_cast<const char*>(data), size);
    CRtspReqParser parser;
    int length = static_cast<int>(size);
    RtspMessageHead head;
    // The head is used below whatever kind comes back, so replies are also tried on text that
    // preParse did not recognise.
    int kind = parser.preParse(text.c_str(), length, head);

    RtspInfo info;
    info.url = "rtsp://10.0.0.5/cam";
    RtspMediaSetup media;
    media.mediaIndex = 0;
    media.control = "trackID=0";
    info.setup.media = { media, media };
    info.setup.media[0].cseq = head.cseq;
    // The sequence numbers are taken from the input's own head, so a reply is read against a
    // request that carries the same number.
    info.options.cseq = info.describe.cseq = info.play.cseq = info.parameter.cseq = head.cseq;
    // Each method starts from a fresh copy, so nothing one reply stores reaches the next. The
    // request is then built from that copy as the reply left it, even when parsing failed.
    for (int method = 0; method <= 9; ++method) {
        RtspInfo copy = info;
        parser.parseReply(head.cseq, method, text.c_str(), &copy);
        parser.getRequest(head.cseq + 1, method, &copy);
    }
    if (kind == PRE_PARSE_REQUEST) {
        CRtspRspParser server;
        RtspInfo request;
        request.session = "1";
        int status = server.parseRequest(head.cseq, head.method, text.c_str(), request);
        server.getReply(head.cseq, status, request);
    }
    StrParser scan(text);
    RtspTransportInfo transport;
    CRtspParser::readTransport(scan, transport, text);
    RtspRange range;
    CRtspParser::readRange(scan, range);
    std::vector<RtpInfoEntry> rtpInfo;
    // These are still the two entries set up above, as the loop changed only copies.
    CRtspParser::readRtpInfo(scan, info.setup.media, rtpInfo);
    SockAddr address;
    CRtspParser::parseRtspUrlAddress(text.c_str(), static_cast<int>(size), address);
    RtspHeaderList lines;
    CRtspParser::collectHeaderLines(text, lines);
    std::string edited = "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\n";
    // Merges the header lines collected from the input into a fixed, well-formed request.
    CRtspParser::applyHeaderEntries(edited, lines);
    return 0;
}
