#include "platform/foundation/AnswerGuard.h"

#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace vorlo::AnswerGuard {

namespace {

constexpr const char* kLogTag = "AnswerGuard";

std::mutex& hookMutex()
{
    static std::mutex mutex;
    return mutex;
}

FaultHook& hook()
{
    static FaultHook installed;
    return installed;
}

// Logs a caught error and tells the hook.
void report(std::string_view where, std::string_view what)
{
    Log::error(kLogTag, std::string("the answer of ") + std::string(where) + " did not read as expected: " + std::string(what));
    FaultHook current;
    {
        std::lock_guard lock(hookMutex());
        current = hook();
    }
    if (current)
        current(where, what);
}

// Runs `handler`, catching the errors of reading an answer of the wrong shape; true when none came.
bool guarded(std::string_view where, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const nlohmann::json::exception& error) {
        report(where, error.what());
    } catch (const std::out_of_range& error) {
        report(where, error.what());
    } catch (const std::invalid_argument& error) {
        report(where, error.what());
    }
    return false;
}

}

bool run(std::string_view where, const std::function<void()>& handler, const std::function<void()>& failed)
{
    if (!handler || guarded(where, handler))
        return true;
    if (failed)
        guarded(where, failed);
    return false;
}

FaultHook setFaultHook(FaultHook replacement)
{
    std::lock_guard lock(hookMutex());
    return std::exchange(hook(), std::move(replacement));
}

}
