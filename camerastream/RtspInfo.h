// RtspInfo: the per-session record of the RTSP message layer. The client session fills what a request
// needs; the request builder writes it and the reply readers fill it from replies.
#pragma once

#include "camerastream/RtspTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorlo {

struct RtspMediaSetup {
    std::uint32_t cseq { 0 };
    int mediaIndex { -1 };
    std::string control;
    RtspTransportInfo transport;
    RtspHeaderList headers;
    int keyManagement { -1 };
};

struct RtspMediaSetupReply {
    std::uint32_t cseq { 0 };
    RtspTransportInfo transport;
    int mediaIndex { -1 };
};

struct RtspInfo {
    // common
    std::string userAgent;
    std::string url;
    std::string session;
    RtspHeaderList commonHeaders;
    std::uint32_t sessionTimeout { 0 };

    struct Options {
        std::uint32_t cseq { 0 };
        RtspHeaderList requestHeaders;
        int publicCount { 0 };
        int publicMethods[9] {};
        RtspClockTime serverClock;
        RtspHeaderList replyHeaders;
    } options;

    struct Describe {
        std::uint32_t cseq { 0 };
        RtspHeaderList requestHeaders;
        std::string contentType;
        std::string sdp;
        RtspHeaderList replyHeaders;
    } describe;

    struct Setup {
        std::vector<RtspMediaSetup> media;
        std::vector<RtspMediaSetupReply> replies;
    } setup;

    struct Play {
        std::uint32_t cseq { 0 };
        bool scale { false };
        double speed { 1.0 };
        RtspRange range = RtspRange::npt(0, -1.0);
        std::string aggregateUrl;
        RtspHeaderList requestHeaders;
        RtspRange replyRange;
        std::vector<RtpInfoEntry> rtpInfo;
        RtspHeaderList replyHeaders;
    } play;

    struct Pause {
        std::uint32_t cseq { 0 };
    } pause;

    struct Teardown {
        std::uint32_t cseq { 0 };
        std::string url;
        RtspHeaderList requestHeaders;
    } teardown;

    struct Parameter {
        std::uint32_t cseq { 0 };
        std::string contentType;
        std::string body;
        RtspHeaderList requestHeaders;
        std::string replyContentType;
        std::string replyBody;
        RtspHeaderList replyHeaders;
    } parameter;

    // state
    int lastMethod { RTSP_REPLY };
    int setupIndex { 0 };
    int nextCseq { 1 };

    // What the client session clears at each start; the header lists stay.
    void resetForStart();
};

}
