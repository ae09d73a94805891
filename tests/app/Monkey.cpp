#include "tests/app/Monkey.h"

#include "app/drive/GalleryDriver.h"
#include "app/drive/MainRoadDriver.h"
#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <vector>

// The sanitizers' runtime, when the build has one, calls this before it ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace vorlo::test {

namespace {

const Monkey* g_walking = nullptr;

// FNV-1a: the same number for the same text on every machine, so a screen's events follow the seed.
std::uint64_t monkeyDigest(std::string_view text)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

void tellWhereTheMonkeyWas()
{
    if (const Monkey* monkey = Monkey::current())
        std::fprintf(stderr, "\n%s\n", monkey->report().c_str());
}

void monkeyTerminate()
{
    tellWhereTheMonkeyWas();
    std::abort();
}

// What a person types: plain text, the printed form of a missing value, a format, emoji with
// joiners and modifiers, and a long paste.
const std::vector<std::string>& monkeyTypedTexts()
{
    static const std::vector<std::string> texts = [] {
        std::string longText;
        for (int i = 0; i < 2500; ++i)
            longText += i % 2 ? "a" : "好";
        return std::vector<std::string> { "Hello 小一班 123", "(null)", "%@", "%@ %d %s %n %%", "😀👍🏽🇨🇳👨‍👩‍👧", longText };
    }();
    return texts;
}

std::string monkeyPointText(Point point)
{
    std::ostringstream text;
    text << static_cast<int>(point.x) << "," << static_cast<int>(point.y);
    return text.str();
}

// Whether a finger on the view's middle reaches it: shown, taking touches, not covered.
bool monkeyReaches(const std::shared_ptr<View>& view, Window& window)
{
    const Rect frame = view->convertRect(view->bounds(), &window).intersection(window.bounds());
    if (frame.size.width < 1 || frame.size.height < 1)
        return false;
    auto hit = window.hitTest(frame.center());
    for (auto above = hit; above; above = above->superview())
        if (above == view)
            return true;
    return false;
}

bool monkeyTakesTouches(const View& view)
{
    return dynamic_cast<const Control*>(&view) || dynamic_cast<const TableViewCell*>(&view) || dynamic_cast<const CollectionViewCell*>(&view)
        || !view.gestureRecognizers().empty() || view.isTextInput();
}

}

Monkey::Monkey(std::shared_ptr<Window> window, std::uint64_t seed)
    : m_window(std::move(window))
    , m_seed(seed)
    , m_previous(g_walking)
{
    g_walking = this;
    static const bool installed = [] {
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(tellWhereTheMonkeyWas);
        std::set_terminate(monkeyTerminate);
        return true;
    }();
    (void)installed;
}

Monkey::~Monkey() { g_walking = m_previous; }

const Monkey* Monkey::current() { return g_walking; }

std::uint64_t Monkey::pick(std::uint64_t bound) { return bound ? m_random() % bound : 0; }

double Monkey::between(double low, double high) { return low + (high - low) * static_cast<double>(m_random() % 10000) / 10000.0; }

Point Monkey::anyPoint()
{
    const Rect bounds = m_window->bounds();
    return { between(0, bounds.size.width - 1), between(0, bounds.size.height - 1) };
}

Point Monkey::pointIn(const View& view)
{
    const Rect frame = view.convertRect(view.bounds(), m_window.get()).intersection(m_window->bounds());
    return { frame.origin.x + between(0, std::max(0.0, frame.size.width - 1)), frame.origin.y + between(0, std::max(0.0, frame.size.height - 1)) };
}

std::shared_ptr<View> Monkey::anyViewInSight(const std::function<bool(const View&)>& test)
{
    auto found = MainRoadDriver::findViews(m_window, test);
    std::erase_if(found, [&](const std::shared_ptr<View>& view) { return !monkeyReaches(view, *m_window); });
    return found.empty() ? nullptr : found[pick(found.size())];
}

std::string Monkey::describe(Point point)
{
    auto hit = m_window->hitTest(point);
    return monkeyPointText(point) + (hit ? " on " + ViewTreeDump::className(*hit) : " on nothing");
}

void Monkey::note(std::string event)
{
    m_events.push_back(std::to_string(m_sent) + ": " + std::move(event));
    if (m_events.size() > kEventsKept)
        m_events.pop_front();
}

bool Monkey::walk(const std::string& screen, int count, const std::function<bool()>& blank)
{
    m_screen = screen;
    m_sent = 0;
    m_events.clear();
    m_failure.clear();
    // Each screen's events follow from the seed and its name alone, so one screen's walk replays
    // whatever walks came before it.
    m_random.seed(m_seed ^ monkeyDigest(screen));
    const auto previousHook = AnswerGuard::setFaultHook([this](std::string_view where, std::string_view what) {
        ADD_FAILURE() << "the answer of " << where << " did not read as expected: " << what << "\n" << report();
    });
    bool ended = false;
    for (; m_sent < count && !ended; ++m_sent) {
        if (blank && blank())
            break;
        try {
            sendOne();
            if (!settle())
                m_failure = "the answers under way did not come in after the last event";
        } catch (const std::exception& error) {
            // In the program nothing catches it: the app ends.
            m_failure = std::string("the last event ended the app: ") + error.what();
        }
        ended = !m_failure.empty();
    }
    AnswerGuard::setFaultHook(previousHook);
    return m_failure.empty();
}

void Monkey::sendOne()
{
    struct Kind {
        int weight;
        void (Monkey::*send)();
    };
    // Weighted so that most events touch something that answers a touch.
    static const Kind kinds[] = {
        { 14, &Monkey::sendTapAnywhere },
        { 30, &Monkey::sendTapOnView },
        { 5, &Monkey::sendDoubleTap },
        { 3, &Monkey::sendTripleTap },
        { 4, &Monkey::sendHold },
        { 4, &Monkey::sendLongPress },
        { 8, &Monkey::sendDrag },
        { 6, &Monkey::sendFling },
        { 3, &Monkey::back },
        { 4, &Monkey::tabBar },
        { 9, &Monkey::type },
        { 2, &Monkey::sendPause },
    };
    int total = 0;
    for (const Kind& kind : kinds)
        total += kind.weight;
    int chosen = static_cast<int>(pick(total));
    for (const Kind& kind : kinds) {
        if (chosen < kind.weight) {
            (this->*kind.send)();
            break;
        }
        chosen -= kind.weight;
    }
    // A person's pace: the clock moves on, and what is due in the meantime runs.
    if (settle())
        RunLoop::main().advanceBy(milliseconds(static_cast<long long>(between(50, 700))));
}

void Monkey::sendTapAnywhere() { tap(anyPoint(), 1); }

Point Monkey::pointOnAnyView()
{
    auto view = anyViewInSight(monkeyTakesTouches);
    return view ? pointIn(*view) : anyPoint();
}

void Monkey::sendTapOnView() { tap(pointOnAnyView(), 1); }
void Monkey::sendDoubleTap() { tap(pointOnAnyView(), 2); }
void Monkey::sendTripleTap() { tap(pointOnAnyView(), 3); }
void Monkey::sendHold() { hold(pointOnAnyView(), between(0.15, 0.45)); }
void Monkey::sendLongPress() { hold(pointOnAnyView(), between(0.6, 1.5)); }

void Monkey::sendDrag()
{
    const Point from = anyPoint();
    drag(from, anyPoint(), false);
}

void Monkey::sendFling()
{
    const Point from = anyPoint();
    const bool across = pick(3) == 0;
    const double reach = between(-300, 300);
    drag(from, { from.x + (across ? reach : between(-20, 20)), from.y + (across ? between(-20, 20) : reach) }, true);
}

void Monkey::sendPause()
{
    const double seconds = between(1, 6);
    note("pause " + std::to_string(static_cast<int>(seconds * 1000)) + " ms");
    RunLoop::main().advanceBy(milliseconds(static_cast<long long>(seconds * 1000)));
}

void Monkey::tap(Point point, int times)
{
    static const char* names[] = { "", "tap", "double tap", "triple tap" };
    note(std::string(names[std::clamp(times, 1, 3)]) + " at " + describe(point));
    for (int time = 0; time < times; ++time) {
        if (time > 0) {
            // A quick finger: the next tap a tenth of a second after the last.
            RunLoop::main().runUntilIdle();
            RunLoop::main().advanceBy(milliseconds(100));
        }
        m_window->tapAt(point);
    }
}

void Monkey::hold(Point point, double seconds)
{
    note((seconds < 0.5 ? "hold " : "long press ") + std::to_string(static_cast<int>(seconds * 1000)) + " ms at " + describe(point));
    m_window->touchDown(point);
    RunLoop::main().advanceBy(milliseconds(static_cast<long long>(seconds * 1000)));
    m_window->touchUp(point);
}

void Monkey::drag(Point from, Point to, bool fling)
{
    note(std::string(fling ? "fling" : "drag") + " from " + describe(from) + " to " + monkeyPointText(to));
    // A fling crosses in a few quick steps, a drag in slower ones.
    const int steps = fling ? 4 : 10;
    const Duration step = milliseconds(fling ? 12 : 60);
    m_window->touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        RunLoop::main().advanceBy(step);
        const double share = static_cast<double>(i) / steps;
        m_window->touchMove({ from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share });
    }
    m_window->touchUp(to);
}

void Monkey::back()
{
    // The bar in sight nearest the top of the drawing order is the one a person sees.
    auto bars = MainRoadDriver::findViews(m_window, [](const View& view) { return dynamic_cast<const NavigationBar*>(&view) != nullptr; });
    std::shared_ptr<View> button;
    for (auto it = bars.rbegin(); it != bars.rend() && !button; ++it) {
        auto backButton = static_cast<NavigationBar&>(**it).backButton();
        if (backButton && monkeyReaches(backButton, *m_window))
            button = backButton;
    }
    // Without a back button of the bar, where a screen puts its own: the top left corner.
    const Point point = button ? button->convertRect(button->bounds(), m_window.get()).center() : Point { 22, 42 };
    note("back at " + describe(point));
    m_window->tapAt(point);
}

void Monkey::tabBar()
{
    auto bar = anyViewInSight([](const View& view) { return dynamic_cast<const TabBar*>(&view) != nullptr; });
    std::shared_ptr<View> button;
    if (bar) {
        auto& tabs = static_cast<TabBar&>(*bar);
        button = tabs.itemButton(pick(std::max<std::size_t>(1, tabs.items().size())));
    }
    const Rect bounds = m_window->bounds();
    const Point point = button && monkeyReaches(button, *m_window) ? button->convertRect(button->bounds(), m_window.get()).center()
                                                                : Point { between(0, bounds.size.width - 1), bounds.size.height - 25 };
    note("tab bar at " + describe(point));
    m_window->tapAt(point);
}

void Monkey::type()
{
    auto responder = m_window->firstResponder();
    if (!responder || !responder->isTextInput()) {
        // A finger first, on something that takes text.
        auto input = anyViewInSight([](const View& view) { return view.isTextInput(); });
        if (!input) {
            note("type: nothing in sight takes text");
            return;
        }
        tap(pointIn(*input), 1);
        RunLoop::main().runUntilIdle();
        responder = m_window->firstResponder();
    }
    const auto& texts = monkeyTypedTexts();
    const std::string& text = texts[pick(texts.size())];
    auto* field = dynamic_cast<TextField*>(responder.get());
    auto* textView = dynamic_cast<TextView*>(responder.get());
    if (!field && !textView) {
        note("type: the tap gave no field the keyboard");
        return;
    }
    const int how = static_cast<int>(pick(6));
    note("type " + (text.size() > 40 ? std::to_string(text.size()) + " bytes" : "\"" + text + "\"") + " into "
        + ViewTreeDump::className(*responder) + (how == 0 ? " and Return" : how == 1 ? " and Backspace" : ""));
    field ? field->insertText(text) : textView->insertText(text);
    if (how == 0)
        field ? field->tapReturnKey() : textView->tapReturnKey();
    else if (how == 1)
        field ? field->deleteBackward() : textView->deleteBackward();
}

bool Monkey::settle()
{
    auto& loop = RunLoop::main();
    // Generous, for a busy machine: the sample school answers at once.
    return loop.runUntil([&] { return loop.pendingWorkCount() == 0 && loop.readyCount() == 0; }, seconds(120));
}

std::string Monkey::lastEvents() const
{
    std::string text;
    for (const auto& event : m_events)
        text += "    " + event + "\n";
    return text;
}

std::string Monkey::report() const
{
    std::ostringstream text;
    auto shown = GalleryDriver::shownScreen(*m_window);
    text << "monkey seed " << m_seed << ", walking from " << m_screen << " (event " << m_sent << "), the window showing "
         << (shown ? GalleryDriver::className(*shown) : std::string("no screen"));
    if (!m_failure.empty())
        text << ": " << m_failure;
    text << "\n  the last events:\n" << lastEvents();
    if (!m_replay.empty())
        text << "  replay: " << m_replay << "\n";
    return text.str();
}

std::uint64_t monkeySeed(std::uint64_t fallback)
{
    const char* seed = std::getenv("VORLO_MONKEY_SEED");
    return seed && *seed ? std::strtoull(seed, nullptr, 10) : fallback;
}

int monkeyEvents(int fallback)
{
    const char* events = std::getenv("VORLO_MONKEY_EVENTS");
    const int asked = events ? std::atoi(events) : 0;
    return asked > 0 ? asked : fallback;
}

}
