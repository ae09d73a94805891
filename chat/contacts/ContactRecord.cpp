/*
 * Reads contact fields through one accessor that turns an absent field into empty text, so the
 * name, title and number helpers work on plain strings. The calling and chat actions are built on
 * those helpers and keep no state between calls. The caller says whether a record is a teacher's;
 * the record itself is not checked for that.
 */
#include "chat/contacts/ContactRecord.h"

#include "chat/conversation/ChatViewController.h"
#include "core/shell/ToastChannel.h"
#include "platform/foundation/HttpRequest.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"

namespace vorlo {

std::string ContactRecord::text(const Json& record, const char* key)
{
    return json::text(json::member(record, key));
}

std::string ContactRecord::relationText(const Json& record)
{
    std::string relation = text(record, "relation");
    return relation.empty() ? "家长" : relation;
}

std::string ContactRecord::guardianTitle(const Json& record)
{
    // A babyName of 小明 without a relation gives 小明的家长.
    return text(record, "babyName") + "的" + relationText(record);
}

std::string ContactRecord::chatName(const Json& record, bool teacher)
{
    return teacher ? text(record, "name") : guardianTitle(record);
}

std::string ContactRecord::dialUrl(const std::string& number)
{
    return number.empty() ? std::string {} : "tel://" + percentEncode(number);
}

void ContactRecord::makeCall(const std::string& number, View& view)
{
    if (number.empty()) {
        ToastChannel::show("无电话号码！");
        return;
    }
    auto web = std::make_shared<WebView>();
    view.addSubview(web);
    web->loadRequest(HttpRequest(HttpMethod::Get, dialUrl(number)));
}

void ContactRecord::openChat(ViewController& from, const Json& record, bool teacher)
{
    // A screen outside a navigation controller has nowhere to push, so nothing opens.
    auto navigation = from.navigationController();
    if (!navigation)
        return;
    auto chat = ChatViewController::make(text(record, "account"), false);
    // The picture and name are set before the push, so the chat has them when it comes on screen.
    chat->setChaterImageUrl(text(record, "logoUrl"));
    chat->setChaterNickName(chatName(record, teacher));
    navigation->pushViewController(chat, true);
}

}
