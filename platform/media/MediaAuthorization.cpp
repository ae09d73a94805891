/*
 * Keeps a status and a preset answer for three kinds of media access in one mutex-guarded table.
 * requestAccess() reports a settled status directly, or posts a task to the main loop that turns
 * the preset answer into the status.
 */
#include "platform/media/MediaAuthorization.h"

#include "platform/foundation/RunLoop.h"

#include <array>
#include <mutex>

namespace vorlo {

namespace {

struct Entry {
    AuthorizationStatus status { AuthorizationStatus::NotDetermined };
    bool answer { true };
};

struct State {
    std::mutex mutex;
    std::array<Entry, 3> entries;
};

State& state()
{
    static State s;
    return s;
}

// Takes no lock itself; the caller must hold the state mutex while using the returned reference.
Entry& entry(MediaAccess access)
{
    return state().entries[static_cast<std::size_t>(access)];
}

}

AuthorizationStatus MediaAuthorization::status(MediaAccess access)
{
    std::lock_guard lock(state().mutex);
    return entry(access).status;
}

void MediaAuthorization::setStatus(MediaAccess access, AuthorizationStatus status)
{
    std::lock_guard lock(state().mutex);
    entry(access).status = status;
}

void MediaAuthorization::setAnswer(MediaAccess access, bool grants)
{
    std::lock_guard lock(state().mutex);
    entry(access).answer = grants;
}

void MediaAuthorization::requestAccess(MediaAccess access, std::function<void(bool)> completion)
{
    // status() has released the lock by the time the completion runs, so the completion may call
    // back into this class.
    AuthorizationStatus current = status(access);
    if (current != AuthorizationStatus::NotDetermined) {
        if (completion)
            completion(current == AuthorizationStatus::Authorized);
        return;
    }
    RunLoop::main().post([access, completion = std::move(completion)] {
        bool granted = false;
        {
            std::lock_guard lock(state().mutex);
            Entry& e = entry(access);
            // Checked again because the status may have been settled since the task was posted. Of
            // two queued requests, the first applies the answer and the second reports it.
            if (e.status == AuthorizationStatus::NotDetermined)
                e.status = e.answer ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
            granted = e.status == AuthorizationStatus::Authorized;
        }
        if (completion)
            completion(granted);
    });
}

void MediaAuthorization::reset()
{
    std::lock_guard lock(state().mutex);
    state().entries = {};
}

}
