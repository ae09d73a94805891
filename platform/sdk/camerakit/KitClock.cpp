/*
 * Reads the shared clock afresh on each call; milliseconds are its microsecond count divided by
 * 1000, with the fraction dropped.
 */
#include "platform/sdk/camerakit/KitClock.h"

#include "platform/foundation/Clock.h"

namespace vorlo {

std::int64_t KitClock::milliseconds() { return Clock::currentShared()->now().count() / 1000; }
std::int64_t KitClock::microseconds() { return Clock::currentShared()->now().count(); }
std::int64_t KitClock::secondsSince1970() { return static_cast<std::int64_t>(Clock::currentShared()->secondsSince1970()); }

}
