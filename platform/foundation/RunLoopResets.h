// How many times the main loop's pending tasks have been dropped (RunLoop::reset, as a test
// environment starts clean): state that waits for an answer posted to the loop knows by a change
// of this count that the answer is lost.
#pragma once

#include <cstdint>

namespace vorlo {

std::uint64_t runLoopResetCount();

}
