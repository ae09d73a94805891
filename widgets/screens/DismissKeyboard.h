// DismissKeyboard: the view-controller extension that lets a tap anywhere on a screen put the
// keyboard down: while the keyboard is up, a tap recognizer on the screen's view ends editing.
// What setupForDismissKeyboard returns holds the watch; the screen keeps it as long as it wants it.
//
//     m_dismissKeyboard = DismissKeyboard::setupForDismissKeyboard(shared_from_this());
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <memory>

namespace vorlo {

class GestureRecognizer;
class TapGestureRecognizer;
class ViewController;

class DismissKeyboard {
public:
    DismissKeyboard(const DismissKeyboard&) = delete;
    DismissKeyboard& operator=(const DismissKeyboard&) = delete;
    ~DismissKeyboard();

    // Watches the keyboard for `controller` (held weakly): its view gets the recognizer when the
    // keyboard will show and loses it when the keyboard will hide.
    [[nodiscard]] static std::unique_ptr<DismissKeyboard> setupForDismissKeyboard(const std::shared_ptr<ViewController>& controller);
    // Ends editing in the controller's view: the keyboard goes down.
    static void tapAnywhereToDismissKeyboard(ViewController& controller);

    const std::shared_ptr<TapGestureRecognizer>& recognizer() const { return m_recognizer; }

private:
    DismissKeyboard() = default;
    void attach(bool attached);

    std::weak_ptr<ViewController> m_controller;
    std::shared_ptr<TapGestureRecognizer> m_recognizer;
    ObserverToken m_showObserver;
    ObserverToken m_hideObserver;
};

}
