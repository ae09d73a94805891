// TalkDescription: the talk-back (back-channel) media that a session sends audio on, as read from
// the server's description: its media index, codec, clock rate, channels and RTP payload type.
#pragma once

namespace vorlo {

struct TalkDescription {
    // Codecs of the talk media.
    enum Codec : int { Pcmu = 0, Pcma = 1, Other = 4 };

    int mediaIndex { -1 };
    int codec { Other };
    int clockRate { 8000 };
    int channels { 1 };
    int payloadType { 0 };
};

}
