// AnswerGuard: the one place where the handler of an answer from outside runs (a server's answer,
// a messaging, push, share or payment client's callback). A handler that meets a value of another
// type or out of range where it expected one (a JSON type or range error) does not end the app:
// the error is logged with where the answer came from, reported to the fault hook, and the caller's
// failure path runs instead, so the screen shows that the answer failed. Any other exception passes.
//
//     AnswerGuard::run("POST app/notice/detail", [&] { delegate->dataComplete(answer, tag); },
//         [&] { delegate->dataFailed(error, tag); });
//
// The test build installs a fault hook that fails the running test, so that a site that needs the
// guard is mended rather than hidden behind it.
#pragma once

#include <functional>
#include <string_view>

namespace vorlo::AnswerGuard {

using FaultHook = std::function<void(std::string_view where, std::string_view what)>;

// Runs `handler`; on a JSON type or range error runs `failed` (guarded too) and returns false.
bool run(std::string_view where, const std::function<void()>& handler, const std::function<void()>& failed = nullptr);

// Replaces the hook told of every caught error (none by default) and returns the one it replaces.
FaultHook setFaultHook(FaultHook hook);

}
