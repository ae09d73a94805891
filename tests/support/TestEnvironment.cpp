#include "tests/support/TestEnvironment.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>
#include "vorlo/SourceDir.h"

namespace vorlo::test {

TestEnvironment::TestEnvironment()
    : m_clock(std::make_shared<ManualClock>())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a test folder");
    m_root = pattern;
    Sandbox::setRoot(m_root);
    UserDefaults::resetStandard();
    Clock::setCurrent(m_clock);
    RunLoop::main().reset();
    DelayedPerform::reset();
    // An answer handler, a touch, a layout pass or a timer that meets a value of the wrong shape
    // fails the test that drove it.
    AnswerGuard::setFaultHook([](std::string_view where, std::string_view what) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        ADD_FAILURE() << (test ? test->name() : "a test") << ": outside data did not read as expected in " << where << ": " << what;
    });
}

TestEnvironment::~TestEnvironment()
{
    RunLoop::main().reset();
    DelayedPerform::reset();
    Clock::setCurrent(nullptr);
    UserDefaults::resetStandard();
    Sandbox::setRoot({});
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::filesystem::path TestEnvironment::sourceDir()
{
    if (const char* dir = std::getenv("VORLO_SOURCE_DIR"))
        return dir;
    return VORLO_SOURCE_DIR;
}

}
