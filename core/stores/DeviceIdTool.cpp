/*
 * Gives the installation one lasting identifier by reading it from the keychain and, when none is
 * there, making a random one and storing it. UDID() drives this path, and UDID16() goes through it
 * too. Lookups go by the item's description, while updates and removal go by service and account,
 * so an added item must carry all three.
 */
#include "core/stores/DeviceIdTool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Text.h"

namespace vorlo {

namespace {

constexpr const char* itemDescription = "UUID";
// The item's generic attribute; the keychain finds it by service and account.
constexpr const char* itemService = "UUID";
constexpr const char* itemAccount = "";
constexpr const char* deviceIdToolTag = "DeviceIdTool";
// The keychain layer reports no status codes; its failures log this one.
constexpr int unknownStatus = -1;

Bytes bytesOfText(const std::string& text) { return Bytes(text.begin(), text.end()); }

}

std::string DeviceIdTool::UDID()
{
    if (auto stored = getUDIDFromKeyChain())
        return *stored;
    std::string udid = _UDID_iOS7();
    settUDIDToKeyChain(udid);
    return udid;
}

// Skips 16 characters rather than keeping 16: "00112233-4455-4677-8899-AABBCCDDEEFF" gives the 20
// characters "77-8899-AABBCCDDEEFF".
std::string DeviceIdTool::UDID16() { return utf16SuffixFrom(UDID(), 16); }

std::string DeviceIdTool::_UDID_iOS7()
{
    Bytes random = Random::bytes(16);
    // Sets the high four bits to the UUID version, 4 for random: 0xA7 becomes 0x47.
    random[6] = static_cast<std::uint8_t>((random[6] & 0x0f) | 0x40);
    // Sets the top two bits to the standard UUID variant, binary 10: 0xF3 becomes 0xB3.
    random[8] = static_cast<std::uint8_t>((random[8] & 0x3f) | 0x80);
    std::string out;
    for (std::size_t i = 0; i < random.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += format("%02X", random[i]);
    }
    return out;
}

std::optional<std::string> DeviceIdTool::getUDIDFromKeyChain()
{
    auto item = Keychain::findByDescription(itemDescription);
    if (!item) {
        Log::info(deviceIdToolTag, format("KeyChain Item: %@ not found!!!", itemDescription));
        return std::nullopt;
    }
    Log::info(deviceIdToolTag, format("KeyChain Item: %@", itemDescription));
    // An item without data counts as absent, so UDID() makes a new identifier, which then updates
    // this item instead of adding a second.
    if (item->data.empty())
        return std::nullopt;
    return textOf(item->data);
}

bool DeviceIdTool::settUDIDToKeyChain(const std::string& udid)
{
    if (Keychain::findByDescription(itemDescription))
        return updateUDIDInKeyChain(udid);
    KeychainItem item { .service = itemService, .account = itemAccount, .description = itemDescription, .data = bytesOfText(udid) };
    if (!Keychain::add(item)) {
        Log::error(deviceIdToolTag, format("Add KeyChain Item Error!!! Error Code:%d", unknownStatus));
        return false;
    }
    Log::info(deviceIdToolTag, "Add KeyChain Item Success!!!");
    return true;
}

bool DeviceIdTool::updateUDIDInKeyChain(const std::string& udid)
{
    auto item = Keychain::findByDescription(itemDescription);
    if (!item)
        return false;
    // Uses the service and account of the item found, so the update reaches the item that the
    // description matched.
    if (!Keychain::update(item->service, item->account, bytesOfText(udid))) {
        Log::error(deviceIdToolTag, format("Update KeyChain Item Error!!! Error Code:%d", unknownStatus));
        return false;
    }
    Log::info(deviceIdToolTag, "Update KeyChain Item Success!!!");
    return true;
}

bool DeviceIdTool::removeUDIDFromKeyChain()
{
    if (!Keychain::remove(itemService, itemAccount)) {
        Log::error(deviceIdToolTag, format("delete UUID from KeyChain Error!!! Error code:%d", unknownStatus));
        return false;
    }
    Log::info(deviceIdToolTag, "delete success!!!");
    return true;
}

}
