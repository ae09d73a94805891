// SendBusyWatch: draws a screen's send controls busy while their sends of the app's ledger
// (SendLedger) are out. A watched control is off while its test says busy: read when it is watched,
// on redraw(), and whenever any send of the ledger starts or ends, whichever screen sent it, so a
// fresh screen or one under another shows it busy until the answer and on again after it. The
// screen holds the watch; the watch holds its controls and its screen weakly, and its observer goes
// with it.
//
//     m_sendBusy.watch(inputTextView()->sendBtn(), weakSelf(), &NoticeDetailViewController::isCommentSending);
//     ...
//     m_sendBusy.redraw();                       // what a test reads has changed (a chosen comment)
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <vector>

namespace vorlo {

class Control;

class SendBusyWatch {
public:
    using Busy = std::function<bool()>;

    SendBusyWatch() = default;
    SendBusyWatch(const SendBusyWatch&) = delete;
    SendBusyWatch& operator=(const SendBusyWatch&) = delete;

    // Draws `control` off while `busy()` is true, from now on (a control watched again takes the
    // new test).
    void watch(const std::shared_ptr<Control>& control, Busy busy);
    // The same, where the test is a method of `screen`; a screen that has gone draws nothing.
    template<class Screen>
    void watch(const std::shared_ptr<Control>& control, std::weak_ptr<Screen> screen, bool (Screen::*busy)() const)
    {
        watch(control, [screen = std::move(screen), busy]() -> bool {
            auto self = screen.lock();
            return self && ((*self).*busy)();
        });
    }
    // Draws every watched control again.
    void redraw() const;

private:
    struct Watched {
        std::weak_ptr<Control> control;
        Busy busy;
    };
    using List = std::vector<Watched>;

    static void draw(const List& watched);

    std::shared_ptr<List> m_watched { std::make_shared<List>() };
    ObserverToken m_sends;
};

}
