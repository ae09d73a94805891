#include "chat/ChatInstall.h"

#include "chat/ChatViewController.h"
#include "core/AppSeams.h"
#include "core/ScreenArgs.h"
#include "platform/foundation/JsonReaders.h"

namespace vorlo {

void installChatFeature(AppSeams& seams)
{
    // {"chatter": messaging name, "isGroup": bool, "chaterNickName": text, "chaterImageUrl": text}
    seams.screens.registerScreenIfAbsent("ChatViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        const Json& values = args.values;
        auto chat = ChatViewController::make(json::description(json::member(values, "chatter")),
            json::boolValue(json::member(values, "isGroup")));
        const Json& nick = json::member(values, "chaterNickName");
        const Json& image = json::member(values, "chaterImageUrl");
        chat->setChaterNickName(json::isNull(nick) ? std::string {} : json::description(nick));
        chat->setChaterImageUrl(json::isNull(image) ? std::string {} : json::description(image));
        return chat;
    });
    seams.gallery.add("ChatViewController", { { "chatter", "13900000002" }, { "isGroup", false }, { "chaterNickName", "王老师" },
                                                { "chaterImageUrl", "pictures/logo_teacher.jpg" } });
}

}
