/*
 * Turns a person's JSON record into the contents of the contact card, and a phone text into a
 * dialler address. fillCard reads names and phones through text, so a missing entry gives an empty
 * label or a grey call button instead of an error. dialUrl is not used while filling: the call
 * button's title carries the phone text unchanged.
 */
#include "widgets/popups/PersonContactRecord.h"

#include "core/stores/UserInfo.h"
#include "widgets/popups/AttendanceUserInfoPop.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <cctype>

namespace vorlo {

std::string PersonContactRecord::text(const Json& record, const char* key)
{
    const Json& value = json::member(record, key);
    return json::isNull(value) ? std::string() : json::description(value);
}

std::string PersonContactRecord::dialUrl(const std::string& phone)
{
    // Only what dials: digits, and a "+" before the first of them. Nothing else of the text goes
    // into the address the application opens.
    std::string number;
    for (char c : phone) {
        // isdigit is undefined for negative values, which a plain char can hold for bytes of
        // non-ASCII text, hence the cast.
        if (std::isdigit(static_cast<unsigned char>(c)))
            number += c;
        else if (c == '+' && number.empty())
            number = "+";
    }
    if (number.empty() || number == "+")
        return {};
    return "tel://" + number;
}

void PersonContactRecord::fillCard(AttendanceUserInfoPop& card, const Json& record, bool teacher, const std::function<void(Button&)>& makeCall)
{
    card.layer()->setCornerRadius(10);
    card.logo->layer()->setCornerRadius(10);
    card.logo->setClipsToBounds(true);
    card.logo->setImageWithURL(UserInfo::getImgUrl(json::member(record, "imageLogoUrl")), Image::imageNamed("user-logo"));
    card.name->setText(text(record, "name"));
    card.secondValueLabel->setText(text(record, "className"));
    if (teacher)
        card.firstLinkmanlabel->setText("紧急联系人");
    struct Row {
        Label& value;
        Label& phone;
        Button& call;
        const char* nameKey;
        const char* phoneKey;
    };
    // The teacher flag picks the keys of the first row alone; the other two read the father's and
    // mother's entries either way.
    Row rows[] = {
        { *card.firstLinkmanValueLabel, *card.firstLinkmanPhoneLabel, *card.firstLinkmanCallBtn, teacher ? "emergencyContactPerson" : "guardian",
            teacher ? "emergencyContactPhone" : "guardianPhone" },
        { *card.secondLinkmanValueLabel, *card.secondLinkmanPhoneLabel, *card.secondLinkmanCallBtn, "fatherName", "fatherPhone" },
        { *card.thirdLinkmanValueLabel, *card.thirdLinkmanPhoneLabel, *card.thirdLinkmanCallBtn, "motherName", "motherPhone" },
    };
    for (Row& row : rows) {
        row.value.setText(text(record, row.nameKey));
        std::string phone = text(record, row.phoneKey);
        // Drops handlers left by an earlier fill, so a card filled twice does not place two calls
        // on one tap.
        row.call.removeTarget(nullptr);
        if (!phone.empty()) {
            row.phone.setText(phone);
            row.phone.setTextColor(Color::black());
            row.call.setBackgroundImage(Image::imageNamed("call_green.png"), ControlState::Normal);
            row.call.setTitle(phone, ControlState::Normal);
            // makeCall is copied into the handler because the tap comes after this function's
            // reference parameter has gone.
            row.call.addTarget([makeCall](Control& sender) { makeCall(static_cast<Button&>(sender)); }, ControlEvent::TouchUpInside);
        } else {
            row.phone.setText("无号码");
            row.phone.setTextColor(Color::rgb(197, 197, 197));
            row.call.setBackgroundImage(Image::imageNamed("call_grey.png"), ControlState::Normal);
            row.call.setTitle("", ControlState::Normal);
        }
    }
}

}
