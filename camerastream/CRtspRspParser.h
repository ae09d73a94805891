// CRtspRspParser: the server-facing side of the RTSP message layer. parseRequest reads a request
// into RtspInfo and answers with a status code; getReply builds a status reply.
//
//     CRtspRspParser parser;
//     RtspInfo info;
//     auto reply = parser.getReply(cseq, 405, info);   // a server's OPTIONS is refused
#pragma once

#include "camerastream/CRtspParser.h"

#include <optional>
#include <string>

namespace vorlo {

class CRtspRspParser : public CRtspParser {
public:
    int parseRequest(std::uint32_t cseq, int method, const char* text, RtspInfo& info);
    std::optional<std::string> getReply(std::uint32_t cseq, int status, const RtspInfo& info);

    // The reason phrase of an RFC 2326 status code, or null.
    static const char* reasonPhrase(int status);
    static const char* kModule;

private:
    int parseSetup(std::uint32_t cseq, const std::string& text, RtspInfo& info);
    int parsePlay(std::uint32_t cseq, const std::string& text, RtspInfo& info);
};

}
