// TestEnvironment: what every test stands on. It gives a fresh sandbox root folder (Sandbox's root,
// with the standard UserDefaults reloaded from it), installs a ManualClock and starts the main run
// loop clean; on destruction it restores the system clock and the default sandbox root and removes
// the folder. A picture the code asked the image loader for while the test ran and that is not in
// the resources fails the test by name, unless picturesMissingOnPurpose() lists it with its reason.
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
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // The picture names that tests ask for on purpose with no picture shipped, each with its reason.
    static const std::map<std::string, std::string>& picturesMissingOnPurpose();
    // Of the names asked for and not found (ImageResources::missingNames), those not asked for on
    // purpose.
    static std::vector<std::string> picturesNotShipped();

private:
    std::shared_ptr<ManualClock> m_clock;
    std::filesystem::path m_root;
};

}
