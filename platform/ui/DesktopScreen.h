// DesktopScreen: the phone's screen on a desktop, for a person to look at and touch. It is a window
// of the main screen's size times its scale that shows a view tree as ViewRenderer draws it, and it
// turns the mouse and the keyboard into the phone's touches and typing: the left button is a finger
// (its press, moves and release are the window's touch phases, so a click taps, a hold holds and a
// press that moves drags the scroll view under it and flings it on a quick release), the wheel
// scrolls the scroll view under the pointer, typed text, Backspace and Return go to the first
// responder as the phone's keyboard sends them.
//
// Frames are ticks on the main run loop, which keeps its own timers and clock. Each tick takes the
// window system's events and presents a new frame only when something changed: the views' display
// generation moved, an animation runs, an input was handled or the window was uncovered.
//
//     std::string error;
//     auto screen = DesktopScreen::open("vorlo", nullptr, &error);   // shows the key window
//     screen->onClose = [] { RunLoop::main().quit(); };
//     RunLoop::main().run();
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/CairoSurface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace vorlo {

class View;
class Window;

class DesktopScreen {
public:
    // About sixty frames a second while a person uses the window or the tree changes; after a
    // second of quiet, ten, until the next event or change.
    static constexpr Duration FrameInterval = Duration(16667);
    static constexpr Duration IdleFrameInterval = milliseconds(100);
    // How far one notch of the wheel scrolls, in points.
    static constexpr double WheelStep = 40;

    // Opens the window and starts its frames on the main run loop. `window` is the tree to show;
    // without one the application's key window shows, whichever it is at each frame. Null, with
    // `error` saying why in one line, when no display can be opened.
    static std::unique_ptr<DesktopScreen> open(const std::string& title, std::shared_ptr<Window> window = nullptr,
        std::string* error = nullptr);
    DesktopScreen(const DesktopScreen&) = delete;
    DesktopScreen& operator=(const DesktopScreen&) = delete;
    ~DesktopScreen();

    // Called once when the person closes the window.
    std::function<void()> onClose;
    bool isClosed() const { return m_closed; }

    // One frame now: the pending events, then a present when one is needed.
    void frame();
    // Frames presented so far.
    int presentCount() const { return m_presentCount; }
    // What the window shows now, as an opaque ARGB32 surface.
    SurfacePtr windowPixels() const;
    double scale() const { return m_scale; }
    // The window system's id of the window, for events addressed to it.
    std::uint32_t windowId() const;
    // The native window (an X11 window id) when there is one; 0 otherwise.
    unsigned long nativeWindow() const;

private:
    DesktopScreen() = default;

    std::shared_ptr<Window> shownWindow() const;
    void scheduleFrame();
    void handle(const SDL_Event& event);
    void press(Point point);
    void move(Point point);
    void release(Point point);
    void scrollWheel(Point point, Point delta);
    void typeText(const std::string& text);
    void pressKey(int key);
    void followTextInput();
    bool needsPresent(const Window* window) const;
    void present(Window& window);

    SDL_Window* m_sdlWindow { nullptr };
    std::shared_ptr<Window> m_window;
    double m_scale { 1 };
    RunLoop::TaskId m_frameTask { 0 };
    bool m_closed { false };
    bool m_forceRedraw { true };
    std::uint64_t m_shownGeneration { 0 };
    const Window* m_shownTree { nullptr };
    int m_presentCount { 0 };
    // Frames in a row that handled no event and presented nothing.
    int m_quietFrames { 0 };
    bool m_textInputActive { false };
    Rect m_textInputRect;
    bool m_mouseDown { false };
};

}
