/*
 * Turns a JSON conversation into messages held by the messaging client. The file is parsed at
 * once, but delivery waits on the main run loop, because sorting messages into received and sent
 * needs the signed-in username. Local attachments are uploaded first, so the client gets bodies
 * that carry a URL instead of a path.
 */
#include "app/drive/SampleMessages.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/sdk/im/ImMessage.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace vorlo {

namespace {

// The wire message with each body's "file" put on the client's remote store as its "url".
Json withRemoteFiles(ImClient& client, Json wire, const std::filesystem::path& folder)
{
    if (!wire.contains("bodies") || !wire["bodies"].is_array())
        return wire;
    for (auto& body : wire["bodies"]) {
        if (!body.is_object() || !body.contains("file") || !body["file"].is_string())
            continue;
        std::ifstream in(folder / body["file"].get<std::string>(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string name = body.value("filename", std::string("file"));
        // The upload must come before the image case below, which reuses this URL as the
        // thumbnail.
        body["url"] = client.putRemoteFile(name, bytes.str());
        if (body.value("type", "") == "img")
            body["thumb"] = body["url"];
        body.erase("file");
    }
    return wire;
}

// Looks again every 200 ms until the shared client has signed in, then delivers once.
void deliverWhenSignedIn(const Json& seed, const std::filesystem::path& folder)
{
    auto client = ImClient::shared();
    if (!client || !client->isLoggedIn()) {
        // The seed and folder are captured by value, since the references end with this call while
        // the retry runs later.
        RunLoop::main().postDelayed(milliseconds(200), [seed, folder] { deliverWhenSignedIn(seed, folder); });
        return;
    }
    const int taken = SampleMessages::deliver(*client, seed, folder);
    Log::info("SampleMessages", "the starting conversation: " + std::to_string(taken) + " messages");
}

}

// Counts only what the client accepts: with one message to the account, one from it and one
// between two others, the result is at most 2. A message from the account to itself counts as
// received, because "to" is tested first.
int SampleMessages::deliver(ImClient& client, const Json& seed, const std::filesystem::path& folder)
{
    const std::string me = client.currentUsername();
    const Json& messages = seed.is_object() && seed.contains("messages") ? seed["messages"] : Json::array();
    int taken = 0;
    for (const auto& entry : messages.is_array() ? messages : Json::array()) {
        if (!entry.is_object())
            continue;
        Json wire = withRemoteFiles(client, entry, folder);
        if (wire.value("to", "") == me) {
            taken += client.receiveWireMessage(wire) ? 1 : 0;
        } else if (wire.value("from", "") == me) {
            // The signed-in account's own messages are its history, at their own times and in their
            // order among the others.
            auto sent = ImMessage::fromWire(wire);
            taken += sent && client.storeSentMessage(sent) ? 1 : 0;
        }
    }
    return taken;
}

bool SampleMessages::deliverOnSignIn(const std::filesystem::path& file)
{
    std::ifstream in(file);
    // Parsing without exceptions yields a discarded value on bad JSON, and an unopened file yields
    // null; the check below refuses both.
    Json seed = in ? Json::parse(in, nullptr, false) : Json();
    if (seed.is_discarded() || !seed.is_object()) {
        Log::warning("SampleMessages", "cannot read the starting conversation in " + file.string());
        return false;
    }
    RunLoop::main().post([seed = std::move(seed), folder = file.parent_path()] { deliverWhenSignedIn(seed, folder); });
    // True means the file was read and delivery is scheduled, not that messages have arrived.
    return true;
}

}
