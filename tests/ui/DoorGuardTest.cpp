// The app's doors besides answers: a touch's handler, a layout pass that builds cells, a timer, a
// delayed call and an animation's end that trip on outside data are dropped and logged with what
// they were, the app goes on, and the test build fails the running test by its name.
#include "tests/ui/UiTestSupport.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vorlo::test {
namespace {

// What outside data does to code that trusts it.
void writeIntoANumber()
{
    Json record = 7;
    record["browseTimes"] = 1;
}

void lookAtATooLongName()
{
    (void)std::filesystem::exists(std::filesystem::temp_directory_path() / std::string(300, 'd'));
}

// Rows of which the second trips as its cell is built.
struct TrippingRows : TableViewDataSource {
    int numberOfRowsInSection(TableView&, int) override { return 3; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& indexPath) override
    {
        if (indexPath.row == 1)
            lookAtATooLongName();
        return std::make_shared<TableViewCell>();
    }
};

class DoorGuardTest : public ::testing::Test {
public:
    DoorGuardTest()
    {
        vorlo::Log::setSink([this](LogLevel, std::string_view, std::string_view text) { logLines.emplace_back(text); });
        window = env.showWindow(root);
        root->view()->addSubview(tripping);
        root->view()->addSubview(plain);
        tripping->addTarget([](Control&) { writeIntoANumber(); }, ControlEvent::TouchUpInside);
        plain->addTarget([this](Control&) { ++plainTaps; }, ControlEvent::TouchUpInside);
        env.runUntilIdle();
    }
    ~DoorGuardTest() override { vorlo::Log::setSink(nullptr); }

    bool logged(const std::string& text) const
    {
        return std::any_of(logLines.begin(), logLines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    UiEnvironment env;
    std::shared_ptr<ViewController> root { std::make_shared<ViewController>() };
    std::shared_ptr<Window> window;
    std::shared_ptr<Button> tripping { std::make_shared<Button>(ButtonType::Custom, Rect { 20, 100, 100, 44 }) };
    std::shared_ptr<Button> plain { std::make_shared<Button>(ButtonType::Custom, Rect { 20, 200, 100, 44 }) };
    std::shared_ptr<TableView> table;
    std::shared_ptr<TrippingRows> rows { std::make_shared<TrippingRows>() };
    std::shared_ptr<Timer> timer;
    int plainTaps { 0 };
    int timerRuns { 0 };
    std::vector<std::string> logLines;
};

TEST_F(DoorGuardTest, AnEventThatTripsOnOutsideDataIsDroppedAndLoggedAndTheAppGoesOn)
{
    struct Door {
        const char* name;
        // Lets the event happen (a tap, a layout pass, the clock moving).
        std::function<void(DoorGuardTest&)> happen;
        // What the log names the dropped event.
        std::string logged;
    };
    const Door doors[] = {
        { "a touch's handler", [](DoorGuardTest& t) { t.window->tapAt({ 70, 122 }); }, "touch at 70,122 on Button" },
        { "a cell built in a layout pass",
            [](DoorGuardTest& t) {
                t.table = std::make_shared<TableView>(Rect { 0, 300, 375, 200 });
                t.root->view()->addSubview(t.table);
                t.table->setDataSource(t.rows);
                t.table->reloadData();
                t.env.runUntilIdle();
            },
            "layout of TableView" },
        { "a timer",
            [](DoorGuardTest& t) {
                t.timer = Timer::scheduled(seconds(1), true, [&t](Timer&) {
                    if (++t.timerRuns == 1)
                        writeIntoANumber();
                });
                t.env.advanceBy(seconds(1));
            },
            "timer" },
        { "a delayed call",
            [](DoorGuardTest& t) {
                DelayedPerform::performAfterDelay(t.root, "hideBox", seconds(1), [] { (void)Json(Json::array()).at(3); });
                t.env.advanceBy(seconds(1));
            },
            "delayed call hideBox" },
        { "an animation's end",
            [](DoorGuardTest& t) {
                View::animate(0.3, [&t] { t.plain->setAlpha(0.5); }, [](bool) { (void)std::stoi("x"); });
                t.env.advanceBy(seconds(1));
            },
            "animation end" },
        { "a task on the run loop", [](DoorGuardTest& t) {
             RunLoop::main().post(writeIntoANumber);
             t.env.runUntilIdle();
         },
            "posted task" },
    };
    const std::string testName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const auto& door : doors) {
        SCOPED_TRACE(door.name);
        logLines.clear();
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            door.happen(*this);
        }
        // The test build's hook failed the running test, by its name and with the event.
        ASSERT_GE(failures.size(), 1);
        for (int i = 0; i < failures.size(); ++i) {
            const std::string failure = failures.GetTestPartResult(i).message();
            EXPECT_NE(failure.find(testName), std::string::npos) << failure;
            EXPECT_NE(failure.find(door.logged), std::string::npos) << failure;
        }
        EXPECT_TRUE(logged("dropped the " + door.logged)) << door.logged;

        // The app goes on: the finger is free, a tap lands, the loop runs what comes next.
        EXPECT_FALSE(window->isTouchDown());
        const int taps = plainTaps;
        window->tapAt({ 70, 222 });
        EXPECT_EQ(plainTaps, taps + 1);
        bool ran = false;
        RunLoop::main().post([&] { ran = true; });
        env.runUntilIdle();
        EXPECT_TRUE(ran);
    }
    // The rows around the one that tripped were laid out, and the timer kept its rhythm.
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 0 }));
    env.advanceBy(seconds(1));
    EXPECT_GE(timerRuns, 2);
    timer->invalidate();
}

}
}
