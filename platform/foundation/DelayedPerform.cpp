/*
 * Schedules calls on the main run loop and keeps a record of each one, so that they can be found
 * again by target and key. The posted task owns the target, while the record holds only its
 * address and the task's id. A record goes when its task starts, when it is cancelled or on
 * reset().
 */
#include "platform/foundation/DelayedPerform.h"

#include "platform/foundation/AnswerGuard.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vorlo {

namespace {

struct Request {
    // Compared as an identity, never dereferenced; it does not keep the target alive.
    const void* target;
    std::string key;
    RunLoop::TaskId task;
};

struct Registry {
    std::mutex mutex;
    std::vector<Request> requests;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

void forget(const std::shared_ptr<RunLoop::TaskId>& task)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.requests, [&](const Request& request) { return request.task == *task; });
}

// A null key matches every call of the target.
std::size_t cancelMatching(const void* target, const std::string* key)
{
    std::vector<RunLoop::TaskId> tasks;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto matches = [&](const Request& request) { return request.target == target && (!key || request.key == *key); };
        for (const Request& request : r.requests) {
            if (matches(request))
                tasks.push_back(request.task);
        }
        std::erase_if(r.requests, matches);
    }
    // Cancelling releases the targets; that happens outside the registry's lock because a target's
    // destructor may cancel its own calls.
    std::size_t cancelled = 0;
    // Counts only the tasks that the loop reports as cancelled.
    for (RunLoop::TaskId task : tasks)
        cancelled += RunLoop::main().cancel(task) ? 1 : 0;
    return cancelled;
}

}

void DelayedPerform::performAfterDelay(std::shared_ptr<void> target, std::string key, Duration delay, std::function<void()> call)
{
    // Taken before the lambda's capture moves the target away.
    const void* identity = target.get();
    Registry& r = registry();
    // The registry lock is held across postDelayed so that the request is on record before its task
    // can run and forget it.
    std::lock_guard lock(r.mutex);
    // The task must know its own id, which exists only once postDelayed returns, so both share
    // this cell. forget() reads it under the lock, after it has been filled.
    auto task = std::make_shared<RunLoop::TaskId>(0);
    *task = RunLoop::main().postDelayed(delay, [task, target = std::move(target), call = std::move(call), key] {
        // Forgotten before it runs, so the call can schedule itself again without its new record
        // being removed.
        forget(task);
        AnswerGuard::runEvent([&key] { return "delayed call " + key; }, call);
    });
    r.requests.push_back({ identity, std::move(key), *task });
}

std::size_t DelayedPerform::cancelPreviousPerformRequests(const void* target) { return cancelMatching(target, nullptr); }

std::size_t DelayedPerform::cancelPreviousPerformRequests(const void* target, const std::string& key)
{
    return cancelMatching(target, &key);
}

std::size_t DelayedPerform::pendingCount(const void* target)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return static_cast<std::size_t>(std::count_if(r.requests.begin(), r.requests.end(), [&](const Request& request) { return request.target == target; }));
}

void DelayedPerform::reset()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Drops the records only; tasks already posted stay with the loop.
    r.requests.clear();
}

}
