/*
 * Puts one tap recognizer on a controller's view for as long as the keyboard is up. The two
 * keyboard observers call attach, which adds or removes the recognizer, and the destructor removes
 * it if it is still there. The controller is held weakly here and in the tap handler, so a screen
 * can own its watch without a cycle.
 */
#include "widgets/screens/DismissKeyboard.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace vorlo {

DismissKeyboard::~DismissKeyboard()
{
    attach(false);
}

std::unique_ptr<DismissKeyboard> DismissKeyboard::setupForDismissKeyboard(const std::shared_ptr<ViewController>& controller)
{
    std::unique_ptr<DismissKeyboard> watch(new DismissKeyboard());
    watch->m_controller = controller;
    std::weak_ptr<ViewController> weak = controller;
    watch->m_recognizer = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock())
            tapAnywhereToDismissKeyboard(*screen);
    });
    auto& center = NotificationCenter::defaultCenter();
    // The raw pointer stays good after the return: handing over the unique_ptr does not move the
    // object.
    DismissKeyboard* self = watch.get();
    // The observers go with the watch, so they never outlive `self`.
    watch->m_showObserver = center.addObserver(Keyboard::WillShowNotification, [self](const Notification&) { self->attach(true); });
    watch->m_hideObserver = center.addObserver(Keyboard::WillHideNotification, [self](const Notification&) { self->attach(false); });
    return watch;
}

void DismissKeyboard::attach(bool attached)
{
    // Once the controller is gone there is nothing to attach to or clean up.
    auto controller = m_controller.lock();
    if (!controller || !m_recognizer)
        return;
    if (attached)
        controller->view()->addGestureRecognizer(m_recognizer);
    else if (m_recognizer->view())
        m_recognizer->view()->removeGestureRecognizer(m_recognizer);
}

void DismissKeyboard::tapAnywhereToDismissKeyboard(ViewController& controller)
{
    controller.view()->endEditing(true);
}

}
