// The monkey itself: a walk that ends the app is told with its seed, its screen and its last events;
// a fault the answer guard catches during a walk fails the test with the same; and one seed sends the
// same events to the same screen, which is what makes a failure replay.
#include "tests/app/Monkey.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace vorlo::test {
namespace {

// A screen of one big button and a text field; the button does what the test asks.
class OneButtonPage : public ViewController {
public:
    explicit OneButtonPage(std::function<void()> pressed)
        : m_pressed(std::move(pressed))
    {
    }
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 100, 375, 400 });
        button->addTarget([this](Control&) { m_pressed(); }, ControlEvent::TouchUpInside);
        view()->addSubview(button);
        view()->addSubview(std::make_shared<TextField>(Rect { 20, 40, 335, 40 }));
    }

private:
    std::function<void()> m_pressed;
};

class MonkeyTest : public ::testing::Test {
protected:
    void show(std::function<void()> pressed)
    {
        window = std::make_shared<Window>(Rect { 0, 0, 375, 667 });
        window->setRootViewController(std::make_shared<OneButtonPage>(std::move(pressed)));
        window->makeKeyAndVisible();
        env.runUntilIdle();
    }

    TestEnvironment env;
    std::shared_ptr<Window> window;
};

TEST_F(MonkeyTest, AWalkThatEndsTheAppNamesItsSeedScreenAndLastEvents)
{
    int presses = 0;
    show([&] {
        if (++presses == 3)
            throw std::runtime_error("the third press broke it");
    });
    Monkey monkey(window, 7);
    monkey.setReplay("scripts/monkey 7 200");
    ASSERT_FALSE(monkey.walk("OneButtonPage", 200));
    EXPECT_EQ(presses, 3);
    const std::string report = monkey.report();
    EXPECT_NE(report.find("monkey seed 7, walking from OneButtonPage"), std::string::npos) << report;
    EXPECT_NE(report.find("the window showing OneButtonPage: the last event ended the app: the third press broke it"), std::string::npos)
        << report;
    EXPECT_NE(report.find("  the last events:\n"), std::string::npos) << report;
    EXPECT_NE(report.find(" on Button"), std::string::npos) << "the events on the button are named:\n" << report;
    EXPECT_NE(report.find("\n  replay: scripts/monkey 7 200\n"), std::string::npos) << report;
}

TEST_F(MonkeyTest, AFaultTheGuardCatchesDuringAWalkFailsTheTestWithTheWalk)
{
    // The first press after each arming reads a text as a number.
    bool armed = true;
    show([&] {
        if (std::exchange(armed, false))
            AnswerGuard::run("a press", [] { (void)nlohmann::json("text").get<int>(); });
    });
    Monkey monkey(window, 11);
    EXPECT_NONFATAL_FAILURE(monkey.walk("OneButtonPage", 200), "the answer of a press did not read as expected");
    armed = true;
    EXPECT_NONFATAL_FAILURE(monkey.walk("OneButtonPage", 200), "monkey seed 11, walking from OneButtonPage");
    EXPECT_FALSE(armed);
}

TEST_F(MonkeyTest, OneSeedSendsTheSameEventsAndAnotherOthers)
{
    show([] {});
    auto eventsOf = [&](std::uint64_t seed) {
        Monkey monkey(window, seed);
        EXPECT_TRUE(monkey.walk("OneButtonPage", Monkey::kEventsKept)) << monkey.report();
        return monkey.lastEvents();
    };
    const std::string first = eventsOf(5);
    EXPECT_EQ(eventsOf(5), first);
    EXPECT_NE(eventsOf(6), first);
}

}
}
