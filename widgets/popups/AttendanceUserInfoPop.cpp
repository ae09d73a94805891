/*
 * Builds a contact card in code and serves it through the Nib registry under a layout name. The
 * constructor creates and adds the views, layoutSubviews places them by the card's current size,
 * and create registers the builder, loads the layout and hands out the card it finds. Since
 * layoutSubviews dereferences the public view pointers, an owner may change what they show but
 * must leave none of them null.
 */
#include "widgets/popups/AttendanceUserInfoPop.h"

#include "widgets/UITool.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"

namespace vorlo {

namespace {

std::shared_ptr<Label> cardLabel(double size, const Color& color, const std::string& text = {})
{
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setText(text);
    return label;
}

}

AttendanceUserInfoPop::AttendanceUserInfoPop(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    logo = std::make_shared<ImageView>();
    logo->setContentMode(ContentMode::ScaleAspectFill);
    name = cardLabel(16, Color::black());
    secondValueLabel = cardLabel(13, Color::white(0.5));
    firstLinkmanlabel = cardLabel(13, Color::white(0.5), "监护人");
    secondLinkmanlabel = cardLabel(13, Color::white(0.5), "爸爸");
    thirdLinkmanlabel = cardLabel(13, Color::white(0.5), "妈妈");
    // Takes the members by reference and fills them, so one call makes a whole contact row. The
    // button's title has font size 1 and is clear in the normal state, so text put there does not
    // show.
    auto row = [](std::shared_ptr<Label>& value, std::shared_ptr<Label>& phone, std::shared_ptr<Button>& call) {
        value = cardLabel(13, Color::black());
        phone = cardLabel(13, Color::black());
        call = std::make_shared<Button>(ButtonType::Custom);
        call->titleLabel()->setFont(Font::systemFont(1));
        call->setTitleColor(Color::clear(), ControlState::Normal);
    };
    row(firstLinkmanValueLabel, firstLinkmanPhoneLabel, firstLinkmanCallBtn);
    row(secondLinkmanValueLabel, secondLinkmanPhoneLabel, secondLinkmanCallBtn);
    row(thirdLinkmanValueLabel, thirdLinkmanPhoneLabel, thirdLinkmanCallBtn);
    buttonBackground = std::make_shared<ImageView>();
    buttonBackground->setBackgroundColor(UITool::mainGrayColor());
    leftBtn = std::make_shared<Button>(ButtonType::Custom);
    leftBtn->setTitle("签到", ControlState::Normal);
    leftBtn->setTitleColor(UITool::mainBlueColor(), ControlState::Normal);
    rightBtn = std::make_shared<Button>(ButtonType::Custom);
    rightBtn->setTitle("查看详情", ControlState::Normal);
    rightBtn->setTitleColor(UITool::mainBlueColor(), ControlState::Normal);
    // List order is stacking order: buttonBackground comes before leftBtn and rightBtn, or it
    // would cover them. The element type is spelled out because the pointers differ in type and
    // none could be deduced.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { logo, name, secondValueLabel, firstLinkmanlabel,
             firstLinkmanValueLabel, firstLinkmanPhoneLabel, firstLinkmanCallBtn, secondLinkmanlabel, secondLinkmanValueLabel,
             secondLinkmanPhoneLabel, secondLinkmanCallBtn, thirdLinkmanlabel, thirdLinkmanValueLabel, thirdLinkmanPhoneLabel,
             thirdLinkmanCallBtn, buttonBackground, leftBtn, rightBtn })
        addSubview(view);
}

void AttendanceUserInfoPop::layoutSubviews()
{
    View::layoutSubviews();
    double w = bounds().width();
    logo->setFrame({ 15, 15, 50, 50 });
    name->setFrame({ 75, 18, w - 90, 22 });
    secondValueLabel->setFrame({ 75, 42, w - 90, 20 });
    struct Row {
        Label& caption;
        Label& value;
        Label& phone;
        Button& call;
    };
    Row rows[] = { { *firstLinkmanlabel, *firstLinkmanValueLabel, *firstLinkmanPhoneLabel, *firstLinkmanCallBtn },
        { *secondLinkmanlabel, *secondLinkmanValueLabel, *secondLinkmanPhoneLabel, *secondLinkmanCallBtn },
        { *thirdLinkmanlabel, *thirdLinkmanValueLabel, *thirdLinkmanPhoneLabel, *thirdLinkmanCallBtn } };
    // Rows start at 78, 114 and 150. At a width of 300 the phone runs from 148 to 255, where the
    // call button begins, and 15 points stay free at the right edge.
    double y = 78;
    for (Row& row : rows) {
        row.caption.setFrame({ 15, y, 75, 30 });
        row.value.setFrame({ 90, y, 58, 30 });
        row.phone.setFrame({ 148, y, w - 193, 30 });
        row.call.setFrame({ w - 45, y, 30, 30 });
        y += 36;
    }
    // The bar hangs on the bottom edge: at a height of 240 it starts at 196, below the last row's
    // end at 180.
    buttonBackground->setFrame({ 0, bounds().height() - 44, w, 44 });
    leftBtn->setFrame({ 0, bounds().height() - 44, w / 2, 44 });
    rightBtn->setFrame({ w / 2, bounds().height() - 44, w / 2, 44 });
}

void AttendanceUserInfoPop::registerLayout()
{
    // A builder already registered under the name is kept, so create can call this each time.
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder(kNibName, Nib::Builder([](Responder*) { return Nib::Objects { std::make_shared<AttendanceUserInfoPop>() }; }));
}

std::shared_ptr<AttendanceUserInfoPop> AttendanceUserInfoPop::create(const Rect& frame)
{
    registerLayout();
    // The first object that is a card wins. The builder makes it with an empty frame, so its size
    // is given here; a layout without a card yields null.
    for (const auto& object : Nib::load(kNibName, nullptr))
        if (auto card = std::dynamic_pointer_cast<AttendanceUserInfoPop>(object)) {
            card->setFrame(frame);
            return card;
        }
    return nullptr;
}

}
