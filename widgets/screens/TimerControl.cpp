/*
 * Stores the pause time and the old fire date of each paused timer, and on resume shifts that date
 * by the length of the pause.
 */
#include "widgets/screens/TimerControl.h"

#include <map>
#include <memory>

namespace vorlo {

namespace {

struct PauseRecord {
    Duration pauseDate { 0 };
    Duration previousFireDate { 0 };
};

// The records live beside the timers they belong to; a record whose timer is gone is dropped.
using PauseRecords = std::map<std::weak_ptr<Timer>, PauseRecord, std::owner_less<std::weak_ptr<Timer>>>;

// Ordering by owner keeps a key's place in the map unchanged after its timer has expired.
PauseRecords& records()
{
    static PauseRecords all;
    return all;
}

void dropExpired()
{
    std::erase_if(records(), [](const auto& entry) { return entry.first.expired(); });
}

}

void TimerControl::pauseTimer(Timer& timer)
{
    dropExpired();
    records()[timer.weak_from_this()] = PauseRecord { Clock::current().now(), timer.fireDate() };
    timer.setFireDate(Timer::distantFuture);
}

void TimerControl::resumeTimer(Timer& timer)
{
    dropExpired();
    auto found = records().find(timer.weak_from_this());
    if (found == records().end())
        return;
    PauseRecord record = found->second;
    records().erase(found);
    // Paused at 100 with a fire date of 103 and resumed at 110, the timer fires at 103 + 10 = 113.
    timer.setFireDate(record.previousFireDate + (Clock::current().now() - record.pauseDate));
}

}
