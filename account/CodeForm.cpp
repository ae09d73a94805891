/*
 * Builds the parts of the account form screens and applies their typing rules. The builders add
 * what they make to the parent view and return it, so that the screen can go on to read or change
 * it. The rule functions show their own toast and answer with a bool, which tells the caller
 * whether the input was stopped or cut. Screens are opened by class name through the shared
 * registry, so nothing here includes another screen's header. The functions keep no state of their
 * own; what must last is held by the views or by the returned token.
 */
#include "account/CodeForm.h"

#include "core/shell/ToastChannel.h"
#include "account/codes/VerificationCode.h"
#include "core/shell/AppSeams.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/text/ParagraphStyle.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "widgets/UITool.h"

#include <nlohmann/json.hpp>

namespace vorlo::CodeForm {

// The row and the text field are siblings in `parent`, both placed in its coordinates, and the
// field is added second so that it lies over the white row. A frame at x 0 and 320 wide gives a
// field at x 15 and 290 wide.
std::shared_ptr<TextField> field(View& parent, const Rect& frame, const std::string& placeholder, bool secure)
{
    auto row = std::make_shared<View>(frame);
    row->setBackgroundColor(Color::whiteColor());
    parent.addSubview(row);
    auto text = std::make_shared<TextField>(Rect { frame.origin.x + margin, frame.origin.y, frame.size.width - 2 * margin, frame.size.height });
    text->setPlaceholder(placeholder);
    text->setFont(Font::systemFont(15));
    text->setSecureTextEntry(secure);
    parent.addSubview(text);
    return text;
}

std::shared_ptr<Label> label(View& parent, const Rect& frame, const std::string& text, double fontSize)
{
    auto made = std::make_shared<Label>(frame);
    made->setText(text);
    made->setFont(Font::systemFont(fontSize));
    made->setTextColor(Color::rgb(90, 90, 90));
    // Zero lifts the line limit, so a long text wraps within the frame instead of being cut after
    // one line.
    made->setNumberOfLines(0);
    parent.addSubview(made);
    return made;
}

std::shared_ptr<Button> submitButton(View& parent, const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    button->setBackgroundColor(UITool::mainBlueColor());
    // Half the height makes the ends full half circles: a button 44 high gets a radius of 22.
    button->layer()->setCornerRadius(frame.size.height / 2);
    parent.addSubview(button);
    return button;
}

std::pair<std::shared_ptr<Button>, std::shared_ptr<Label>> codeButton(View& parent, const Rect& frame)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setBackgroundColor(UITool::mainBlueColor());
    button->layer()->setCornerRadius(4);
    parent.addSubview(button);
    // The label is a child of the button, so it starts at 0, 0 and not at the frame's own origin.
    auto text = std::make_shared<Label>(Rect { 0, 0, frame.size.width, frame.size.height });
    text->setText(VerificationCode::getCodeText());
    text->setFont(Font::systemFont(13));
    text->setTextColor(Color::whiteColor());
    text->setTextAlignment(TextAlignment::Center);
    button->addSubview(text);
    // Both are returned because the text is in the label and not in the button's title; a caller
    // that changes the wording must set it on the label.
    return { button, text };
}

void paintBackground(View& root) { root.setBackgroundColor(UITool::mainGrayColor()); }

bool refusesInsertion(const TextField& field, const std::string& replacement, std::size_t limit, const std::string& toast)
{
    // The length tested is the one before the edit. With a limit of 6, a field holding 5 units
    // accepts the next character and a field holding 6 refuses it, while an empty replacement,
    // which is a deletion, passes at any length.
    if (replacement.empty() || utf16Length(field.text()) < limit)
        return false;
    ToastChannel::show(toast);
    return true;
}

bool refusesPhoneOrCode(const TextField& field, bool isPhone, const std::string& replacement)
{
    return isPhone ? refusesInsertion(field, replacement, 11, "手机号最多11位") : refusesInsertion(field, replacement, 6, "验证码最多6位");
}

bool refusesCode(const VerificationCode& code, const std::string& typed, const std::string& emptyToast)
{
    // The empty case comes first, so that a missing code gets the caller's wording and not the
    // refusal text of the code check.
    if (typed.empty()) {
        ToastChannel::show(emptyToast);
        return true;
    }
    // The refusal is an optional toast text: no value means that the code is accepted, and the
    // function returns false.
    auto refusal = code.refusal(typed);
    if (refusal)
        ToastChannel::show(*refusal);
    return refusal.has_value();
}

bool cutToLimit(TextField& field, std::size_t limit, const std::string& toast)
{
    // Works on the text already in the field, so it suits a check made after a change. With a
    // limit of 10, a text of 12 units keeps its first 10 and one of exactly 10 is left alone.
    if (utf16Length(field.text()) <= limit)
        return false;
    field.setText(utf16Prefix(field.text(), limit));
    ToastChannel::show(toast);
    return true;
}

ObserverToken watchText(const std::shared_ptr<TextField>& field, std::function<void(TextField&)> changed)
{
    // The closure holds the field weakly, so watching it does not keep it alive after its screen
    // has gone.
    std::weak_ptr<TextField> weak = field;
    // Passing the field as the observed object limits the callback to its own changes; without it,
    // typing in another field would also call `changed`.
    return NotificationCenter::defaultCenter().addObserver(TextField::TextDidChangeNotification,
        [weak, changed = std::move(changed)](const Notification&) {
            if (auto text = weak.lock())
                changed(*text);
        },
        field.get());
}

void tapEndsEditing(const std::shared_ptr<View>& view)
{
    // The view keeps the recognizer and the recognizer keeps this closure, so a strong pointer
    // here would form a cycle and the view would not be freed.
    std::weak_ptr<View> weak = view;
    view->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto root = weak.lock())
            root->endEditing(true);
    }));
}

void spaceLines(Label& label)
{
    ParagraphStyle style;
    style.lineSpacing = 2;
    style.lineHeightMultiple = 1.2;
    // An existing attributed text is copied first, so that its other attributes survive; a plain
    // label starts from its bare text.
    AttributedString text = label.attributedText() ? *label.attributedText() : AttributedString(label.text());
    text.addParagraphStyle({ 0, text.length() }, style);
    label.setAttributedText(text);
}

std::shared_ptr<ViewController> makeScreen(const std::string& className, const Json& values)
{
    // The arguments are made from the values alone. A screen whose factory asks for an opener gets
    // none through this path.
    return AppSeams::shared().screens.make(className, ScreenArgs(values));
}

bool push(const std::shared_ptr<NavigationController>& navigation, const std::string& className, const Json& values, bool animated)
{
    auto screen = makeScreen(className, values);
    // A missing navigation also gives false, and by then the screen has already been made.
    if (!screen || !navigation)
        return false;
    navigation->pushViewController(screen, animated);
    return true;
}

void replace(const std::shared_ptr<ViewController>& screen, const std::shared_ptr<NavigationController>& navigation,
    const std::shared_ptr<ViewController>& next)
{
    // The stack is edited as a copy and set back in one step, so `screen` can be taken out even
    // when it is not on top. A screen outside any navigation skips this part.
    if (auto own = screen->navigationController()) {
        auto stack = own->viewControllers();
        std::erase(stack, screen);
        own->setViewControllers(stack, false);
    }
    // The navigation to push on is a separate argument, so the push does not depend on `screen`
    // still having one after its removal. With `next` null the screen is still removed and nothing
    // is pushed.
    if (navigation && next)
        navigation->pushViewController(next, true);
}

}
