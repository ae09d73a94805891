/*
 * Reads property lists from the app bundle and shares each as an immutable JSON value. The
 * accessors differ in file name, expected root kind and, in one case, the member taken; load()
 * does the checking for them. Each result sits in a static local, so callers share one copy and
 * may hold it freely.
 */
#include "widgets/PlistInfoManager.h"

#include "platform/foundation/Bundle.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace vorlo {

namespace {

enum class Root { Dictionary, Array };

// Gives null when the file has no contents, the root is of the other kind, or the wanted member is
// absent or null. The kind of the member itself is not checked.
std::shared_ptr<const Json> load(std::string_view fileName, Root root, std::string_view member = {})
{
    std::optional<Json> contents = Bundle::plist(fileName);
    bool rootFits = contents && (root == Root::Dictionary ? contents->is_object() : contents->is_array());
    if (!rootFits)
        return nullptr;
    if (member.empty())
        return std::make_shared<const Json>(std::move(*contents));
    auto found = contents->find(member);
    if (found == contents->end() || found->is_null())
        return nullptr;
    // Only the member is moved out; the rest of the file's contents is freed on return.
    return std::make_shared<const Json>(std::move(*found));
}

}

// Each list is loaded under the once-only guard of a function-local static.

std::shared_ptr<const Json> PlistInfoManager::permissionDictionary()
{
    // A null result is kept as well, so a failed load is not tried again.
    static const std::shared_ptr<const Json> loaded = load("permission.plist", Root::Dictionary);
    return loaded;
}

std::shared_ptr<const Json> PlistInfoManager::menuTitles()
{
    static const std::shared_ptr<const Json> loaded = load("MenuTitles.plist", Root::Array);
    return loaded;
}

std::shared_ptr<const Json> PlistInfoManager::emojiDictionary()
{
    static const std::shared_ptr<const Json> loaded = load("emotionImage.plist", Root::Dictionary);
    return loaded;
}

std::shared_ptr<const Json> PlistInfoManager::emotionArr()
{
    static const std::shared_ptr<const Json> loaded = load("emotionImageArr.plist", Root::Dictionary, "emotion");
    return loaded;
}

std::shared_ptr<const Json> PlistInfoManager::products()
{
    static const std::shared_ptr<const Json> loaded = load("serviceProduct.plist", Root::Array);
    return loaded;
}

std::shared_ptr<const Json> PlistInfoManager::scoreRule()
{
    static const std::shared_ptr<const Json> loaded = load("scoreRule.plist", Root::Array);
    return loaded;
}

std::shared_ptr<const Json> PlistInfoManager::teacherScoreRule()
{
    static const std::shared_ptr<const Json> loaded = load("scoreRuleTeacher.plist", Root::Array);
    return loaded;
}

}
