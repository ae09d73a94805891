// AnswerGuard: the one place where the handler of an answer from outside runs (a server's answer,
// a messaging, push, share or payment client's callback). A handler that meets a value of another
// type or out of range where it expected one (a JSON type or range error, or a file system error on
// a path made from it) does not end the app:
// the error is logged with where the answer came from, reported to the fault hook, and the caller's
// failure path runs instead, so the screen shows that the answer failed. Any other exception passes.
//
//     AnswerGuard::run("POST app/notice/detail", [&] { delegate->dataComplete(answer, tag); },
//         [&] { delegate->dataFailed(error, tag); });
//
// The app's other doors (a touch's handler, a layout pass that builds cells, a timer, a delayed call,
// an animation's end) run through the same guard as events: the same errors drop the event, logged
// with what the event was, and the app goes on.
//
//     AnswerGuard::runEvent("timer", [&] { callback(*this); });
//     AnswerGuard::runEvent([&] { return "layout of " + className(view); }, [&] { view.layoutSubviews(); });
//
// The test build installs a fault hook that fails the running test, so that a site that needs the
// guard is mended rather than hidden behind it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vorlo::AnswerGuard {

using FaultHook = std::function<void(std::string_view where, std::string_view what)>;

// Runs `handler`; on a JSON type or range error, or a file system error, runs `failed` (guarded
// too) and returns false.
bool run(std::string_view where, const std::function<void()>& handler, const std::function<void()>& failed = nullptr);

// Runs `event`; on one of the errors above drops it: logs it with the event's description, tells
// the hook and returns false. `describe` is asked only then.
bool runEvent(const std::function<std::string()>& describe, const std::function<void()>& event);
bool runEvent(std::string_view event, const std::function<void()>& handler);

// Replaces the hook told of every caught error (none by default) and returns the one it replaces.
FaultHook setFaultHook(FaultHook hook);

}
