// Monkey: a seeded random walk of a person's hands over what a window shows. Each event is sent
// through the window as a finger sends it (taps at random points and on views in sight, double and
// triple taps, holds and long presses, drags and flings, the back button, the tab bar) or as the
// keyboard types into the first responder (plain text, "(null)", "%@", emoji, 5,000 characters).
// Between events it waits for what the run loop has to do: the answers under way come in, then the
// manual clock moves on by a person's pause, running the timers and animation ends due in it. The
// same seed sends the same events to the same tree, so a failure replays from its seed.
//
//     Monkey monkey(window, seed, [](std::string_view what) { ADD_FAILURE() << what; });
//     if (!monkey.walk("VLNoticeListViewController", 40))
//         ...   // an event ended the app: monkey.report() names the seed, screen and last events
#pragma once

#include "platform/foundation/Geometry.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace vorlo {
class View;
class Window;
}

namespace vorlo::test {

class Monkey {
public:
    // How many of the last events a report names.
    static constexpr std::size_t kEventsKept = 12;

    Monkey(std::shared_ptr<Window> window, std::uint64_t seed);
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;
    ~Monkey();

    // Sends `count` events to what the window shows, the walk of `screen` (what it started from;
    // with the seed it picks the events). Returns false when an event ended the app (an exception
    // left it, or the loop did not settle); report() then says which. A walk that comes back to a
    // screen with nothing in it (`blank`) ends early.
    bool walk(const std::string& screen, int count, const std::function<bool()>& blank = nullptr);

    // The seed, the screen walked from and the screen shown, and the last events sent, with the
    // command that replays the walk (set by whoever knows it).
    std::string report() const;
    void setReplay(std::string command) { m_replay = std::move(command); }
    std::uint64_t seed() const { return m_seed; }
    int eventsSent() const { return m_sent; }

    // What the last sent events were, oldest first, one a line.
    std::string lastEvents() const;
    // Told the report when the process ends by a sanitizer or by an exception nothing caught.
    static const Monkey* current();

private:
    std::uint64_t pick(std::uint64_t bound);
    double between(double low, double high);
    Point anyPoint();
    Point pointIn(const View& view);
    Point pointOnAnyView();
    std::shared_ptr<View> anyViewInSight(const std::function<bool(const View&)>& test);
    std::string describe(Point point);

    void sendOne();
    void sendTapAnywhere();
    void sendTapOnView();
    void sendDoubleTap();
    void sendTripleTap();
    void sendHold();
    void sendLongPress();
    void sendDrag();
    void sendFling();
    void sendPause();
    void tap(Point point, int times);
    void hold(Point point, double seconds);
    void drag(Point from, Point to, bool fling);
    void back();
    void tabBar();
    void type();
    // Waits for the answers under way and what they post; false when they did not come in time.
    bool settle();
    void note(std::string event);

    std::shared_ptr<Window> m_window;
    std::uint64_t m_seed;
    std::mt19937_64 m_random;
    std::string m_screen;
    int m_sent { 0 };
    std::deque<std::string> m_events;
    std::string m_failure;
    std::string m_replay;
    const Monkey* m_previous { nullptr };
};

// The seed and events a walk takes: VORLO_MONKEY_SEED and VORLO_MONKEY_EVENTS when set (as
// scripts/monkey sets them), else the given ones.
std::uint64_t monkeySeed(std::uint64_t fallback);
int monkeyEvents(int fallback);

}
