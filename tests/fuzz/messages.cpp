// Fuzzes the messaging client's readers: a received message (ImMessage::fromWire and its bodies),
// the bodies as the local store keeps them (fromStore, and toStore read back), a message received
// by the signed-in client (stored, with its extension dictionary) and the chat's model of each.
#include "chat/conversation/MessageModelManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/sdk/im/ImMessage.h"
#include "platform/sdk/im/ImMessageBody.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

using namespace vorlo;

namespace {

constexpr const char* me = "parent1";

std::shared_ptr<ImClient>& client()
{
    static std::shared_ptr<ImClient> im;
    return im;
}

}

// One signed-in client for the whole run, in a folder of its own under the temporary folder
// (scripts/fuzz gives each run one that it removes afterwards).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setLevel(LogLevel::Off);
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlo-fuzz-messages-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    Sandbox::setRoot(pattern);
    client() = ImClient::create(std::filesystem::path(pattern) / "im");
    client()->registerApp("vorlo-org#vorlo-app", "production");
    client()->login(me, "pw", {});
    RunLoop::main().runUntilIdle();
    if (!client()->isLoggedIn())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Json wire = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (wire.is_discarded())
        return 0;
    ImMessageBody::fromWire(wire);
    if (auto stored = ImMessageBody::fromStore(wire))
        ImMessageBody::fromStore(stored->toStore());
    auto message = ImMessage::fromWire(wire);
    if (!message)
        return 0;
    for (const ImMessageBody& body : message->bodies) {
        ImMessageBody::fromWire(body.toWire());
        ImMessageBody::fromStore(body.toStore());
    }
    ImMessage::fromWire(message->toWire());
    MessageModelManager::modelWithMessage(message, client());

    // As the signed-in client receives it: stored, then taken out again so the store stays small.
    Json mine = wire;
    mine["to"] = me;
    if (client()->receiveWireMessage(mine)) {
        RunLoop::main().runUntilIdle();
        auto received = ImMessage::fromWire(mine);
        if (received) {
            MessageModelManager::modelWithMessage(received, client());
            client()->removeConversationByChatter(received->from, true);
            client()->removeConversationByChatter(received->to, true);
        }
    }
    RunLoop::main().runUntilIdle();
    return 0;
}
