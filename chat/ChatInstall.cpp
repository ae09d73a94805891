#include "chat/ChatInstall.h"

#include "chat/contacts/ContactsDetailViewController.h"
#include "chat/contacts/ContactsViewController.h"
#include "chat/conversation/ChatViewController.h"
#include "chat/list/ChatListViewController.h"
#include "chat/location/LocationViewController.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/im/ImClient.h"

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
    // A conversation is with the other side: the teacher's for the parent, the parent's for the
    // teacher (the first side that is not the signed-in account).
    seams.gallery.addMade("ChatViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        const Json& sides = json::member(args.values, "sides");
        const std::string self = ImClient::shared()->currentUsername();
        Json chosen = Json::object();
        if (sides.is_array()) {
            for (const auto& side : sides) {
                if (side.is_object() && json::description(json::member(side, "chatter")) != self) {
                    chosen = side;
                    break;
                }
            }
        }
        return AppSeams::shared().screens.make("ChatViewController", ScreenArgs(chosen));
    }, { { "sides", Json::array({ { { "chatter", "13900000002" }, { "isGroup", false }, { "chaterNickName", "王老师" },
                                        { "chaterImageUrl", "pictures/logo_teacher.jpg" } },
                        { { "chatter", "13800000001" }, { "isGroup", false }, { "chaterNickName", "小雨妈妈" },
                            { "chaterImageUrl", "pictures/logo_parent.jpg" } } }) } });
    // No values: the person centre's message button.
    seams.screens.registerScreenIfAbsent("ChatListViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return ChatListViewController::create();
    });
    seams.gallery.add("ChatListViewController");
    // A teacher's join applications, each with its agree and reject buttons.
    seams.gallery.addState("ChatListViewController+applications",
        [](const ScreenArgs&) -> std::shared_ptr<ViewController> { return ChatListViewController::create(); },
        { ScreenGallery::touchText("入园申请") }, Json::object(), ScreenGallery::FilledForTeacher);
    // {} for the session's class (the home page), {"id": class id} for the class chosen in the class chooser.
    seams.screens.registerScreenIfAbsent("ContactsViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        const Json& id = json::member(args.values, "id");
        if (json::isNull(id))
            return ContactsViewController::create();
        return ContactsViewController::initWithId(json::integerValue(id));
    });
    seams.gallery.add("ContactsViewController");
    // A contact's card, opened from the contacts list: {"record": the contact, "type": 1 for a teacher}.
    seams.gallery.addMade("ContactsDetailViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return ContactsDetailViewController::initWithData(json::member(args.values, "record"), json::intValue(args.values, "type"));
    }, { { "record", { { "account", "13900000002" }, { "name", "王老师" }, { "role", "班主任" }, { "logoUrl", "pictures/logo_teacher.jpg" },
                         { "level", 5 }, { "phone", "13900000002" }, { "className", "小一班" }, { "classNickName", "向日葵班" } } },
           { "type", 1 } });
    // A place a chat message shares, opened from the message: {"latitude", "longitude"}.
    seams.gallery.addMade("LocationViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return LocationViewController::initWithLocation({ json::doubleValue(args.values, "latitude"), json::doubleValue(args.values, "longitude") });
    }, { { "latitude", 22.5405 }, { "longitude", 113.9532 } });
}

}
