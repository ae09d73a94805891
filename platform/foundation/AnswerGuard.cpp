/*
 * Runs handlers that read outside data and turns the errors expected from malformed data into a
 * log line, a call to the fault hook and a false result. run and both forms of runEvent share
 * guarded, which does the catching. The hook is the only shared state and is accessed under a
 * mutex.
 */
#include "platform/foundation/AnswerGuard.h"

#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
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

// Tells the hook of a caught error.
void tellHook(std::string_view where, std::string_view what)
{
    // The hook is copied under the lock and called after it is released, so a hook that calls
    // setFaultHook does not deadlock.
    FaultHook current;
    {
        std::lock_guard lock(hookMutex());
        current = hook();
    }
    if (current)
        current(where, what);
}

// Runs `handler`, catching the errors of reading outside data of the wrong shape (and of a file
// system that refuses a path made from it); true when none came, else `caught` has been told.
bool guarded(const std::function<void()>& handler, const std::function<void(const char* what)>& caught)
{
    // Exceptions of other types pass through to the caller.
    try {
        handler();
        return true;
    } catch (const nlohmann::json::exception& error) {
        caught(error.what());
    } catch (const std::out_of_range& error) {
        caught(error.what());
    } catch (const std::invalid_argument& error) {
        caught(error.what());
    } catch (const std::filesystem::filesystem_error& error) {
        caught(error.what());
    }
    return false;
}

bool guardedAnswer(std::string_view where, const std::function<void()>& handler)
{
    return guarded(handler, [where](const char* what) {
        Log::error(kLogTag, std::string("the answer of ") + std::string(where) + " did not read as expected: " + what);
        tellHook(where, what);
    });
}

}

bool run(std::string_view where, const std::function<void()>& handler, const std::function<void()>& failed)
{
    // A missing handler counts as success.
    if (!handler || guardedAnswer(where, handler))
        return true;
    // The fallback is guarded too, but the result stays false even when it succeeds.
    if (failed)
        guardedAnswer(where, failed);
    return false;
}

bool runEvent(const std::function<std::string()>& describe, const std::function<void()>& event)
{
    if (!event)
        return true;
    return guarded(event, [&describe](const char* what) {
        // The description is built only after an error, so events that succeed do not pay for it.
        const std::string where = describe ? describe() : std::string("an event");
        Log::error(kLogTag, "dropped the " + where + ": " + what);
        tellHook(where, what);
    });
}

bool runEvent(std::string_view event, const std::function<void()>& handler)
{
    return runEvent([event] { return std::string(event); }, handler);
}

FaultHook setFaultHook(FaultHook replacement)
{
    std::lock_guard lock(hookMutex());
    // Returns the previous hook, so a caller can put it back later.
    return std::exchange(hook(), std::move(replacement));
}

}
