#include "tests/support/TestEnvironment.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/MissingResources.h"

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
    MissingResources::clear();
    // An answer handler, a touch, a layout pass or a timer that meets a value of the wrong shape
    // fails the test that drove it.
    AnswerGuard::setFaultHook([](std::string_view where, std::string_view what) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        ADD_FAILURE() << (test ? test->name() : "a test") << ": outside data did not read as expected in " << where << ": " << what;
    });
}

TestEnvironment::~TestEnvironment()
{
    if (const auto missing = picturesNotShipped(); !missing.empty()) {
        std::string names;
        for (const auto& name : missing)
            names += (names.empty() ? "\"" : ", \"") + name + "\"";
        ADD_FAILURE() << "pictures asked for that are not in resources/images: " << names
                      << " (draw them with scripts/make-pictures, or list a name asked for on purpose in picturesMissingOnPurpose())";
    }
    MissingResources::clear();
    RunLoop::main().reset();
    DelayedPerform::reset();
    Clock::setCurrent(nullptr);
    UserDefaults::resetStandard();
    Sandbox::setRoot({});
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

const std::map<std::string, std::string>& TestEnvironment::picturesMissingOnPurpose()
{
    static const std::map<std::string, std::string> names {
        { "no-such-picture", "the tests of a control whose picture is missing: it still takes its taps" },
    };
    return names;
}

namespace {

// Whether the app's own resources hold the picture (a test may point the loader at a folder of its
// own with a few pictures in it).
bool shipped(const std::string& name)
{
    std::string base = name, extension = ".png";
    if (base.size() > 4 && (base.ends_with(".png") || base.ends_with(".jpg"))) {
        extension = base.substr(base.size() - 4);
        base.resize(base.size() - 4);
    }
    const auto images = TestEnvironment::sourceDir() / "resources" / "images";
    std::error_code error;
    return std::filesystem::is_regular_file(images / (base + extension), error) || std::filesystem::is_regular_file(images / (base + "@2x" + extension), error);
}

}

std::vector<std::string> TestEnvironment::picturesNotShipped()
{
    std::vector<std::string> missing;
    for (auto& name : MissingResources::names())
        if (!picturesMissingOnPurpose().count(name) && !shipped(name))
            missing.push_back(std::move(name));
    return missing;
}

std::filesystem::path TestEnvironment::sourceDir()
{
    if (const char* dir = std::getenv("VORLO_SOURCE_DIR"))
        return dir;
    return VORLO_SOURCE_DIR;
}

}
