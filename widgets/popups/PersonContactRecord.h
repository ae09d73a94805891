// PersonContactRecord: the person dictionary shown in the contact card (the read and unread
// records of notices, the people of attendance management): who the person is and whom to call.
// These helpers read it the way the card shows it, for both owners of the card.
#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class AttendanceUserInfoPop;
class Button;

class PersonContactRecord {
public:
    PersonContactRecord() = delete;

    // A value as text; missing or null as the empty text.
    static std::string text(const Json& record, const char* key);
    // The card filled for the person: avatar, name, class and the three contact rows (the first one
    // a teacher's emergency contact, else a child's guardian); each present phone makes its green
    // call button send `makeCall` with the button.
    static void fillCard(AttendanceUserInfoPop& card, const Json& record, bool teacher, const std::function<void(Button&)>& makeCall);
    // The dialler's address for the number on a call button: "tel://" and the number's digits (a
    // leading "+" kept); none when no digit is left.
    static std::string dialUrl(const std::string& phone);
};

}
