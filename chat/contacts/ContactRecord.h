// ContactRecord: how the contact list and the contact detail read one contact (a teacher record of
// "teacher" or a guardian record of "member"): texts, the guardian's relation words, the peer name a
// chat gets, the dial address, and the two actions both screens share (calling and opening a chat).
#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <string>

namespace vorlo {

class View;
class ViewController;

class ContactRecord {
public:
    ContactRecord() = delete;

    // A value as text; missing or null as the empty text.
    static std::string text(const Json& record, const char* key);
    // The guardian's relation text: "relation", or "家长" when it is missing, null or empty.
    static std::string relationText(const Json& record);
    // "<child>的<relation>" of a guardian record.
    static std::string guardianTitle(const Json& record);
    // The name a chat with the contact shows: a teacher's "name", a guardian's title.
    static std::string chatName(const Json& record, bool teacher);
    // "tel://" with the number percent-encoded once, so that no text of the server changes the
    // address's form; empty for no number.
    static std::string dialUrl(const std::string& number);
    // Dials through a web view added to `view`, or, without a number, the toast "无电话号码！".
    static void makeCall(const std::string& number, View& view);
    // Pushes the chat with the contact on the screen's navigation controller.
    static void openChat(ViewController& from, const Json& record, bool teacher);
};

}
