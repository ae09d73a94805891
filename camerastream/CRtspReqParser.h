// CRtspReqParser: the client side of the RTSP message layer. getRequest turns RtspInfo into the text
// of one request; parseReply reads a reply into RtspInfo.
//
//     CRtspReqParser parser;
//     auto text = parser.getRequest(info.nextCseq++, RTSP_OPTIONS, &info);
#pragma once

#include "camerastream/CRtspParser.h"

#include <optional>
#include <string>

namespace vorlo {

class CRtspReqParser : public CRtspParser {
public:
    // The request text (at most 32,767 bytes), or none.
    std::optional<std::string> getRequest(std::uint32_t cseq, int method, RtspInfo* info);
    // `method` is the last method sent (replies carry none); 0 or -1.
    int parseReply(std::uint32_t cseq, int method, const char* text, RtspInfo* info);

    static const char* kModule;

private:
    static bool setupUrl(const RtspInfo& info, const RtspMediaSetup& media, std::string& url);
    static bool setupTransport(const RtspMediaSetup& media, std::string& header);
    static std::string playHeaders(const RtspInfo& info);
    static int readStatusAndBase(StrParser& scan, int method, RtspInfo& info);
    static int parseOptions(const std::string& text, RtspInfo& info);
    static int parseDescribe(const std::string& text, RtspInfo& info);
    static int parseSetup(std::uint32_t cseq, const std::string& text, RtspInfo& info);
};

}
