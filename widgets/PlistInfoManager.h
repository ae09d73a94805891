// PlistInfoManager: the property lists shipped in the app's resources (permissions, menu titles,
// emotions, value-added products, score rules), each read once per run on first use and shared.
// A missing or unreadable file, or one whose root is of the wrong kind, gives null for the run.
//
//     if (auto permissions = PlistInfoManager::permissionDictionary())
//         const Json& code = json::member(*permissions, "4");
#pragma once

#include "platform/foundation/Json.h"

#include <memory>

namespace vorlo {

class PlistInfoManager {
public:
    PlistInfoManager() = delete;

    // "permission.plist": permission id text -> permission code, or "无" for none needed.
    static std::shared_ptr<const Json> permissionDictionary();
    // "MenuTitles.plist": an array.
    static std::shared_ptr<const Json> menuTitles();
    // "emotionImage.plist": emotion code ("[微笑]") -> picture name.
    static std::shared_ptr<const Json> emojiDictionary();
    // The "emotion" array of "emotionImageArr.plist": keyboard cells with "emotion" and "name".
    static std::shared_ptr<const Json> emotionArr();
    // "serviceProduct.plist": products with "id", "name" and "pic".
    static std::shared_ptr<const Json> products();
    // "scoreRule.plist" and "scoreRuleTeacher.plist": sections of rules with "name", "score", "limit".
    static std::shared_ptr<const Json> scoreRule();
    static std::shared_ptr<const Json> teacherScoreRule();
};

}
