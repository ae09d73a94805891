// ScreenScope: names the screen whose work runs now (a touch on it, its appearance, the answer to
// one of its requests, its timer, its player), so that what would show on screen (a toast, an
// alert, a popup, a pushed or presented screen) shows nothing when that screen had been left before
// the work began; a screen that leaves itself while it works (pops, then says "已保存") still
// shows. Scopes nest and the innermost one counts; a scope for no screen (a service of the app's
// own) hides the scopes around it. Main loop only.
//
//     ScreenScope scope(delegate.get());     // a screen, or a view inside one (up the responder chain)
//     delegate->dataComplete(answer, tag);   // a toast it shows is dropped if its screen was left
//     ...
//     if (ScreenScope::isLeft()) return;     // where something is about to be shown
//
// A callback that runs later in the scope of its sender keeps a capture:
//
//     auto sender = ScreenScope::capture();
//     ... later: ScreenScope scope(sender); callback();
//
// A callback made for a screen (a client's answer, a timer, a delayed call) carries that screen's
// scope with it, so that the place that calls it back need not know about screens:
//
//     im->fetchAttachment(message, ScreenScope::bind(this, [weak](auto& message, auto& error) { ... }));
//     m_timer = Timer::scheduled(seconds(1), true, ScreenScope::bind(this, [weak](Timer&) { ... }));
#pragma once

#include <memory>
#include <utility>

namespace vorlo {

class Responder;
class ViewController;

class ScreenScope {
public:
    // What a scope names: a screen (held weakly), or none.
    struct Capture {
        std::weak_ptr<const ViewController> screen;
        bool named { false };
    };

    // The screen of `owner`: the owner itself when it is a screen, else the first screen up its
    // responder chain; none when it is null or belongs to no screen.
    explicit ScreenScope(const Responder* owner);
    explicit ScreenScope(Capture capture);
    ~ScreenScope();
    ScreenScope(const ScreenScope&) = delete;
    ScreenScope& operator=(const ScreenScope&) = delete;

    // The innermost scope's naming (none outside every scope).
    static Capture capture();
    // Whether the innermost scope names a screen that had been left (or had gone) when it opened.
    static bool isLeft();
    // The screen of `owner` as the constructor finds it (null when none).
    static const ViewController* screenOf(const Responder* owner);
    // What a scope opened for `owner` now would name.
    static Capture captureOf(const Responder* owner);

    // `callback`, made to run in the scope of the screen of `owner` as it is found now (a screen
    // that has gone, or has been left when it runs, shows nothing of what the callback shows).
    template<typename Callback>
    static auto bind(const Responder* owner, Callback callback)
    {
        return bind(captureOf(owner), std::move(callback));
    }
    // `callback`, made to run in the scope `capture` names (capture(): the work running now).
    template<typename Callback>
    static auto bind(Capture capture, Callback callback)
    {
        return [capture = std::move(capture), callback = std::move(callback)](auto&&... arguments) mutable -> decltype(auto) {
            ScreenScope scope(capture);
            return callback(std::forward<decltype(arguments)>(arguments)...);
        };
    }

private:
    void open();

    Capture m_capture;
    bool m_left { false };
    ScreenScope* m_outer { nullptr };
};

}
