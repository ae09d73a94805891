// TestEnvironment: what every test stands on. It gives a fresh sandbox root folder (Sandbox's root,
// with the standard UserDefaults reloaded from it), installs a ManualClock and starts the main run
// loop clean; on destruction it restores the system clock and the default sandbox root and removes
// the folder.
//
//     TEST(Timeout, FiresAfter200Seconds) {
//         TestEnvironment env;
//         ...
//         env.advanceBy(seconds(200));
//     }
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace vorlo::test {

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    ManualClock& clock() { return *m_clock; }
    RunLoop& loop() { return RunLoop::main(); }
    const std::filesystem::path& root() const { return m_root; }

    std::size_t runUntilIdle() { return loop().runUntilIdle(); }
    bool runUntil(const std::function<bool()>& done, Duration timeout = seconds(60)) { return loop().runUntil(done, timeout); }
    void advanceBy(Duration delta) { loop().advanceBy(delta); }

    // The source tree (for resources and fixtures).
    static std::filesystem::path sourceDir();

private:
    std::shared_ptr<ManualClock> m_clock;
    std::filesystem::path m_root;
};

}
