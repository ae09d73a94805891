/*
 * Shows one contact record in two passes: the first creates the labels, lines and call buttons at
 * fixed places for either kind of contact, the second fills them from the record and hides what
 * that kind does not use. The record and its type are set before the view loads and are not
 * changed here afterwards. Call buttons carry a tag, not a number, and the tap handler looks the
 * number up in the record. Calling and chatting then go through ContactRecord, as they do in the
 * list.
 */
#include "chat/contacts/ContactsDetailViewController.h"

#include "chat/contacts/ContactRecord.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

constexpr double kLineHeight = 44;
constexpr double kNameTop = 22;

std::shared_ptr<Label> detailLabel(const Rect& frame, double size, const Color& colour)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    return label;
}

std::shared_ptr<Button> callButton(const Rect& frame, int tag)
{
    auto button = std::make_shared<Button>(ButtonType::Custom);
    button->setFrame(frame);
    button->setImage(Image::imageNamed("txl_icon02"), ControlState::Normal);
    button->setTag(tag);
    return button;
}

// "（…）" around a text, or nothing for none.
std::string inParentheses(const std::string& text)
{
    // Callers can append the result without a test: the name 李 with 123 gives 李（123）, and without
    // a number just 李.
    return text.empty() ? std::string {} : "（" + text + "）";
}

}

// Type 1 means a teacher; any other value is handled as a guardian. Both fields must be set before
// the view loads, because viewDidLoad reads them and nothing here refreshes the screen later.
std::shared_ptr<ContactsDetailViewController> ContactsDetailViewController::initWithData(Json record, int type)
{
    auto detail = std::make_shared<ContactsDetailViewController>();
    detail->m_telData = std::move(record);
    detail->m_telType = type;
    return detail;
}

void ContactsDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // initUiView dereferences the labels, boxes and buttons that buildViews creates, so the order
    // is fixed.
    buildViews();
    initUiView();
}

void ContactsDetailViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The begin call here and the end call in viewWillDisappear form a pair and must use the same
    // page name.
    AnalyticsClient::shared().beginLogPageView(pageName);
}

void ContactsDetailViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(pageName);
}

void ContactsDetailViewController::buildViews()
{
    const double width = view()->bounds().width();
    view()->setBackgroundColor(Color::whiteColor());
    const Color grey = Color::white(0.4);
    logo = std::make_shared<ImageView>(Rect { 15, 15, 60, 60 });
    name = detailLabel({ 90, kNameTop, width - 160, 20 }, 16, Color::black());
    relation = detailLabel({ 90, 47, width - 160, 18 }, 13, grey);
    className = detailLabel({ 15, 90, width - 30, 20 }, 14, grey);
    teacherTel = detailLabel({ 15, 120, 60, 24 }, 14, grey);
    teacherTel->setText("账号");
    userAccount = detailLabel({ 75, 120, width - 140, 24 }, 14, Color::black());
    // Shares the tag OwnNumber with btnCallTeacher in the first box. The two do not show together:
    // this button is hidden for a guardian, that box for a teacher, and btnClickAction picks the
    // key by the type.
    btnCallTeacher2 = callButton({ width - 50, 117, 30, 30 }, OwnNumber);
    for (const std::shared_ptr<View>& part : { std::shared_ptr<View>(logo), std::shared_ptr<View>(name), std::shared_ptr<View>(relation),
             std::shared_ptr<View>(className), std::shared_ptr<View>(teacherTel), std::shared_ptr<View>(userAccount),
             std::shared_ptr<View>(btnCallTeacher2) })
        view()->addSubview(part);

    // Makes one guardian line and stores its label, value and button in the members passed by
    // reference. The frames inside are relative to the box, so hiding the box hides the whole
    // line. The surrounding locals are captured by reference, so the lambda must not outlive this
    // call.
    auto line = [&](double top, const char* title, std::shared_ptr<Label>& titleLabel, std::shared_ptr<Label>& value,
                    std::shared_ptr<Button>& call, int tag) {
        auto box = std::make_shared<View>(Rect { 0, top, width, kLineHeight });
        auto rule = std::make_shared<View>(Rect { 15, 0, width - 15, 0.5 });
        rule->setBackgroundColor(Color::rgb(230, 230, 230));
        box->addSubview(rule);
        titleLabel = detailLabel({ 15, 10, 60, 24 }, 14, grey);
        titleLabel->setText(title);
        value = detailLabel({ 75, 10, width - 140, 24 }, 14, Color::black());
        call = callButton({ width - 50, 7, 30, 30 }, tag);
        box->addSubview(titleLabel);
        box->addSubview(value);
        box->addSubview(call);
        view()->addSubview(box);
        return box;
    };
    view1 = line(150, "监护人", guardian, guardianName, btnCallTeacher, OwnNumber);
    // The tops are 150, 194 and 238, one line height apart.
    view2 = line(150 + kLineHeight, "爸爸", father, fatherName, btnCallFather, FatherNumber);
    view3 = line(150 + 2 * kLineHeight, "妈妈", mother, motherName, btnCallMother, MotherNumber);

    // The buttons belong to this screen, so a handler with a strong pointer to it would form a
    // cycle that keeps both alive. The cast needs the screen to be held by a shared_ptr, as
    // initWithData provides.
    std::weak_ptr<ContactsDetailViewController> weak = std::static_pointer_cast<ContactsDetailViewController>(shared_from_this());
    for (const auto& button : { btnCallTeacher2, btnCallTeacher, btnCallFather, btnCallMother }) {
        button->addTarget([weak](Control& control) {
            if (auto self = weak.lock())
                self->btnClickAction(static_cast<Button&>(control));
        }, ControlEvent::TouchUpInside);
    }
}

// A missing, null or empty number leaves the name alone, without parentheses, and hides the call
// button.
void ContactsDetailViewController::fillGuardianLine(Label& label, Button& call, const char* nameKey, const char* numberKey)
{
    const std::string number = ContactRecord::text(m_telData, numberKey);
    label.setText(ContactRecord::text(m_telData, nameKey) + inParentheses(number));
    call.setHidden(number.empty());
}

void ContactsDetailViewController::initUiView()
{
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringContacts", "", "VorloLocal"));
    logo->setContentMode(ContentMode::ScaleAspectFill);
    logo->layer()->setCornerRadius(logo->frame().width() / 2);
    logo->setClipsToBounds(true);
    logo->layer()->setBorderWidth(2);
    logo->layer()->setBorderColor(UITool::colorByLevel(json::integerValue(m_telData, "level")));
    className->setText(ContactRecord::text(m_telData, "className") + inParentheses(ContactRecord::text(m_telData, "classNickName")));
    const std::string path = ContactRecord::text(m_telData, "logoUrl");
    logo->setImageWithURL(path.empty() ? std::string {} : UserInfo::getImgUrl(path), Image::imageNamed("user-logo"));
    // Read once for the two decisions below: whether a nickname stands in for an absent child
    // name, and whether there is a message button.
    const bool virtualAccount = UserInfo::sharedUserInfo()->isVirtualSchoolAccount;

    if (m_telType == 1) {
        name->setText(ContactRecord::text(m_telData, "name"));
        relation->setText(ContactRecord::text(m_telData, "role"));
        // The row built for the account carries the phone for a teacher, so its caption changes
        // with it.
        teacherTel->setText("电话");
        userAccount->setText(ContactRecord::text(m_telData, "phone"));
        // A missing number leaves the button, whose tap then says there is none.
        btnCallTeacher2->setHidden(m_telData.is_object() && m_telData.contains("phone") && ContactRecord::text(m_telData, "phone").empty());
        view1->setHidden(true);
        view2->setHidden(true);
        view3->setHidden(true);
    } else {
        userAccount->setText(ContactRecord::text(m_telData, "account"));
        btnCallTeacher2->setHidden(true);
        const std::string baby = ContactRecord::text(m_telData, "babyName");
        if (virtualAccount && baby.empty()) {
            name->setText(ContactRecord::text(m_telData, "nickname"));
            relation->setText({});
            // The top is counted from kNameTop, not from the current frame, so filling again gives
            // 30 once more and does not move the name further down.
            Rect frame = name->frame();
            name->setFrame({ frame.x(), kNameTop + 8, frame.width(), frame.height() });
        } else {
            name->setText(baby);
            relation->setText(ContactRecord::guardianTitle(m_telData));
        }
        // Each number key must match the one btnClickAction picks for that button's tag, or the
        // number shown and the number dialled would differ.
        fillGuardianLine(*guardianName, *btnCallTeacher, "name", "tel");
        fillGuardianLine(*motherName, *btnCallMother, "motherName", "motherTel");
        fillGuardianLine(*fatherName, *btnCallFather, "fatherName", "fatherTel");
    }

    if (!virtualAccount) {
        messageButton = std::make_shared<Button>(ButtonType::Custom);
        // 5 points below the logo's top of 15 puts the button at 20, level with the avatar.
        messageButton->setFrame({ Screen::main().size().width - 54, logo->frame().y() + 5, 34, 34 });
        messageButton->setBackgroundImage(Image::imageNamed("msg-icon"), ControlState::Normal);
        messageButton->setImage(Image::imageNamed("msg-icon"), ControlState::Normal);
        std::weak_ptr<ContactsDetailViewController> weak = std::static_pointer_cast<ContactsDetailViewController>(shared_from_this());
        messageButton->addTarget([weak](Control&) {
            if (auto self = weak.lock())
                self->messageBtClick();
        }, ControlEvent::TouchUpInside);
        view()->addSubview(messageButton);
    }
}

void ContactsDetailViewController::btnClickAction(Button& button)
{
    const char* key = nullptr;
    switch (button.tag()) {
    case MotherNumber:
        key = "motherTel";
        break;
    case FatherNumber:
        key = "fatherTel";
        break;
    case OwnNumber:
        // The contact's own number is kept under "phone" in a teacher record and under "tel" in a
        // guardian record.
        key = m_telType == 1 ? "phone" : "tel";
        break;
    default:
        // An unknown tag does nothing at all, not even the toast for a missing number.
        return;
    }
    ContactRecord::makeCall(ContactRecord::text(m_telData, key), *view());
}

void ContactsDetailViewController::messageBtClick()
{
    // The type decides whether the chat is named after the teacher or gets the guardian's title.
    ContactRecord::openChat(*this, m_telData, m_telType == 1);
}

}
