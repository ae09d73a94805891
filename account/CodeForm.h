// CodeForm: what the code, password and binding screens share in their layouts and typing rules:
// the standard field, label and buttons, the get-code button with its label, the limits on a
// field's length, a tap that ends editing, and opening another screen through the screen registry.
//
//     auto [button, label] = CodeForm::codeButton(root, { W - 110, y, 100, 44 });
//     if (CodeForm::refusesInsertion(field, replacement, 6, "验证码最多6位")) return false;
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace vorlo {

class Button;
class GestureRecognizer;
class Label;
class NavigationController;
class TextField;
class VerificationCode;
class View;
class ViewController;

namespace CodeForm {

constexpr double rowHeight = 44;
constexpr double margin = 15;

// A white row with a field, added to `parent`.
std::shared_ptr<TextField> field(View& parent, const Rect& frame, const std::string& placeholder, bool secure = false);
std::shared_ptr<Label> label(View& parent, const Rect& frame, const std::string& text, double fontSize = 14);
// The blue rounded submit button.
std::shared_ptr<Button> submitButton(View& parent, const Rect& frame, const std::string& title);
// The get-code button with its label on it, showing the invitation to get a code.
std::pair<std::shared_ptr<Button>, std::shared_ptr<Label>> codeButton(View& parent, const Rect& frame);
// The grey background of a form screen.
void paintBackground(View& root);

// True (after the toast) when a typed, non-empty replacement meets a field that already holds
// `limit` UTF-16 units; deletions always pass.
bool refusesInsertion(const TextField& field, const std::string& replacement, std::size_t limit, const std::string& toast);
// The registration forms' rule: the phone field holds 11 characters, any other field (the code) 6.
bool refusesPhoneOrCode(const TextField& field, bool isPhone, const std::string& replacement);
// True (after the toast) when the typed code is empty (`emptyToast`) or is not the valid code.
bool refusesCode(const VerificationCode& code, const std::string& typed, const std::string& emptyToast);
// Cuts a longer text to `limit` with the toast; true when it cut.
bool cutToLimit(TextField& field, std::size_t limit, const std::string& toast);
// Calls `changed` after each change of the field's text while the token lives.
[[nodiscard]] ObserverToken watchText(const std::shared_ptr<TextField>& field, std::function<void(TextField&)> changed);
// A tap on the view ends its editing; the view keeps the recognizer.
void tapEndsEditing(const std::shared_ptr<View>& view);
// Line spacing 2 and a line-height multiple of 1.2 over the label's whole text.
void spaceLines(Label& label);

// The registry's screen of that class, or null when none is registered.
std::shared_ptr<ViewController> makeScreen(const std::string& className, const Json& values = Json::object());
// Pushes the registry's screen on the navigation; false when there is none.
bool push(const std::shared_ptr<NavigationController>& navigation, const std::string& className, const Json& values, bool animated);
// Pops `screen` from its navigation without animation and pushes `next`, animated, on `navigation`.
void replace(const std::shared_ptr<ViewController>& screen, const std::shared_ptr<NavigationController>& navigation,
    const std::shared_ptr<ViewController>& next);

}

}
