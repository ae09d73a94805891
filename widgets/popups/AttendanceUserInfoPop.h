// AttendanceUserInfoPop: the card of one person with the people to call: avatar, name, class, three
// contact rows (a child's guardian or a teacher's emergency contact, the father, the mother), each
// with its phone and a call button, and two bottom buttons for the owner's actions. It only holds
// its views, laid out by the builder of its layout "AttendanceUserInfoPop"; each owner fills it.
//
//     auto card = AttendanceUserInfoPop::create({ 0, 0, 300, 240 });
//     card->name->setText("小明");
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace vorlo {

class Button;
class ImageView;
class Label;

class AttendanceUserInfoPop : public View {
public:
    static constexpr const char* kNibName = "AttendanceUserInfoPop";

    explicit AttendanceUserInfoPop(const Rect& frame = {});

    // The first card of the layout, given `frame`.
    static std::shared_ptr<AttendanceUserInfoPop> create(const Rect& frame);
    static void registerLayout();

    std::shared_ptr<ImageView> logo;
    std::shared_ptr<Label> name;
    std::shared_ptr<Label> secondValueLabel;
    std::shared_ptr<Label> firstLinkmanlabel;
    std::shared_ptr<Label> firstLinkmanValueLabel;
    std::shared_ptr<Label> firstLinkmanPhoneLabel;
    std::shared_ptr<Button> firstLinkmanCallBtn;
    std::shared_ptr<Label> secondLinkmanlabel;
    std::shared_ptr<Label> secondLinkmanValueLabel;
    std::shared_ptr<Label> secondLinkmanPhoneLabel;
    std::shared_ptr<Button> secondLinkmanCallBtn;
    std::shared_ptr<Label> thirdLinkmanlabel;
    std::shared_ptr<Label> thirdLinkmanValueLabel;
    std::shared_ptr<Label> thirdLinkmanPhoneLabel;
    std::shared_ptr<Button> thirdLinkmanCallBtn;
    std::shared_ptr<ImageView> buttonBackground;
    std::shared_ptr<Button> leftBtn;
    std::shared_ptr<Button> rightBtn;

    // Places the parts within the card's width.
    void layoutSubviews() override;
};

}
