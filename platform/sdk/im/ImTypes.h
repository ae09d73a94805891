// Value types of the messaging client: body kinds, delivery and download states, conversation types
// and its errors.
#pragma once

#include <string>

namespace vorlo {

enum class ImBodyKind { Text = 1, Image = 2, Video = 3, Location = 4, Voice = 5, File = 6, Command = 7 };
enum class ImDeliveryState { Pending = 0, Delivering = 1, Delivered = 2, Failed = 3 };
enum class ImDownloadStatus { Downloading = 0, Downloaded = 1, Failed = 2, NotStarted = 3 };
enum class ImConversationType { Chat = 0, GroupChat = 1 };
enum class ImAudioOutput { Earpiece, Speaker };

struct ImError {
    // The recording errors that the chat screen knows by number.
    static constexpr int recordingTooShort = 1029;
    static constexpr int recordingNotStarted = 1030;
    static constexpr int recordingFailure = 1040;
    // The client's other errors.
    static constexpr int invalidArgument = 1001;
    static constexpr int notLoggedIn = 1002;
    static constexpr int authenticationFailed = 1003;
    static constexpr int alreadyLoggedIn = 1004;
    static constexpr int sendFailed = 1101;
    static constexpr int fileNotFound = 1201;
    static constexpr int downloadFailed = 1202;
    static constexpr int audioUnavailable = 1301;

    int code { 0 };
    std::string description;
};

struct ImReadReceipt {
    std::string messageId;
    std::string chatter;
    std::string from;
};

}
