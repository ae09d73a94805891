// SampleMessages: the messaging stand-in's starting conversation for a run against the sample school
// (VORLO_SAMPLE_MESSAGES names its file, tests/support/sample/chat.json): once the messaging client
// has signed in, the messages addressed to its account arrive as received ones and those it sent
// are sent again, so the chat screen opens filled. A body's "file" (relative to the file's folder)
// becomes the client's remote file.
//
//     SampleMessages::deliverOnSignIn("tests/support/sample/chat.json");
#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>

namespace vorlo {

class ImClient;

class SampleMessages {
public:
    SampleMessages() = delete;

    // Watches the run loop until the shared client has signed in, then delivers the file's messages
    // once. False when the file cannot be read.
    static bool deliverOnSignIn(const std::filesystem::path& file);
    // Delivers the messages of `seed` ({"messages": [wire messages]}) that concern the client's
    // signed-in account; how many it took.
    static int deliver(ImClient& client, const Json& seed, const std::filesystem::path& folder);
};

}
