/*
 * Shows a view tree in an SDL window and feeds mouse, wheel and keyboard input back into it. open
 * sets up the video system and posts the first frame; after that each frame posts the next on the
 * main run loop until the window is closed. A frame handles waiting events, follows the first
 * responder's text input, lays out the tree if needed, and paints only when something may have
 * changed. Input is turned from window pixels into points by the same scale that is used for
 * drawing.
 */
#include "platform/ui/DesktopScreen.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace vorlo {

namespace {

// The window's background as the glass shows it: over white where it is see-through.
Color onGlass(const Color& background)
{
    // Black with alpha 0.25 gives 0.75 in each channel, a light grey.
    double a = std::clamp(background.alpha, 0.0, 1.0);
    return { background.red * a + 1 - a, background.green * a + 1 - a, background.blue * a + 1 - a, 1 };
}

// Puts white glass under the picture's transparent parts (the window's background, drawn in the
// picture, is already over them).
void putOnGlass(cairo_surface_t* picture)
{
    cairo_t* cr = cairo_create(picture);
    // This operator paints beneath what is already there, so opaque pixels keep their colour and
    // the whole picture ends up opaque, which the copy in present relies on.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
}

bool anyAnimationRunning(const View& view)
{
    // A hidden view hides its subviews too, so an animation below it gives no reason to repaint.
    if (view.isHidden())
        return false;
    if (view.layer()->hasRunningAnimations())
        return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
        [](const std::shared_ptr<View>& subview) { return anyAnimationRunning(*subview); });
}

// The window system's drivers that show nothing count only when asked for by name (the tests ask
// for the offscreen one), so that a machine without a display says so rather than running unseen.
bool isDisplay(const char* driver)
{
    if (!driver)
        return false;
    std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev")
        return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}

void releaseVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user also closes what the window system's support opened (its message-bus link).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

}

// Returns null when no display can be used, with the reason in `error` if the caller passed one.
// The hints come before the video system starts because SDL reads the driver choice at that point.
std::unique_ptr<DesktopScreen> DesktopScreen::open(const std::string& title, std::shared_ptr<Window> window,
    std::string* error)
{
    auto fail = [&](const std::string& what) -> std::unique_ptr<DesktopScreen> {
        if (error)
            *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // The program keeps its own signal handlers; the platform's input methods show their own
    // candidate lists; frames go straight to the window system's own buffer (no graphics driver
    // is loaded for a picture that is already drawn).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto noDisplay = [&]() -> std::unique_ptr<DesktopScreen> {
        if (error)
            *error = "no display: DISPLAY (or WAYLAND_DISPLAY) names none";
        return nullptr;
    };
    // Asked before the drivers probe, which would print their own complaints.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
        return noDisplay();
    // DISPLAY must be set here, since the check above has passed with the other two missing.
    // Naming x11 keeps SDL from trying other drivers.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // The message is built before the video system is released, since SDL_GetError holds only
        // the latest error and closing down could replace it.
        auto result = fail("no display");
        releaseVideo();
        return result;
    }
    // SDL may have started with a driver that shows nothing, so success alone does not prove a
    // display.
    if (!isDisplay(SDL_GetCurrentVideoDriver())) {
        releaseVideo();
        return noDisplay();
    }

    std::unique_ptr<DesktopScreen> screen(new DesktopScreen());
    screen->m_window = std::move(window);
    Size size = Screen::main().size();
    screen->m_scale = Screen::main().scale();
    // The window is sized in pixels: 375 by 667 points at scale 2 gives 750 by 1334.
    int width = static_cast<int>(std::lround(size.width * screen->m_scale));
    int height = static_cast<int>(std::lround(size.height * screen->m_scale));
    screen->m_sdlWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
        height, SDL_WINDOW_SHOWN);
    if (!screen->m_sdlWindow) {
        auto result = fail("cannot open a window");
        releaseVideo();
        return result;
    }
    // Text arrives only while a text input is first responder, as the phone's keyboard is up.
    SDL_StopTextInput();
    // Nothing is painted yet; the first picture comes once the main run loop runs the posted task.
    screen->scheduleFrame();
    return screen;
}

DesktopScreen::~DesktopScreen()
{
    // The posted task captures `this`, so it must not outlive the screen.
    if (m_frameTask)
        RunLoop::main().cancel(m_frameTask);
    if (m_textInputActive)
        SDL_StopTextInput();
    if (m_sdlWindow)
        SDL_DestroyWindow(m_sdlWindow);
    releaseVideo();
}

std::uint32_t DesktopScreen::windowId() const
{
    return SDL_GetWindowID(m_sdlWindow);
}

// Gives the X11 window id, or 0 under any other window system or when SDL cannot tell.
unsigned long DesktopScreen::nativeWindow() const
{
    SDL_SysWMinfo info;
    // SDL checks this version to know the layout of the struct, and the call fails if it is not
    // filled in.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_sdlWindow, &info))
        return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.window;
#endif
    return 0;
}

std::shared_ptr<Window> DesktopScreen::shownWindow() const
{
    // Without a window of its own the screen follows the application's key window, which may
    // change between frames or be null.
    return m_window ? m_window : Application::shared().keyWindow();
}

void DesktopScreen::scheduleFrame()
{
    // After about a second of frames with neither events nor painting, the loop slows to the idle
    // interval. If frames were 20 ms apart, that would be from the 50th quiet one.
    bool quiet = m_quietFrames * FrameInterval >= seconds(1);
    m_frameTask = RunLoop::main().postDelayed(quiet ? IdleFrameInterval : FrameInterval, [this] {
        // The task has fired, so its id is cleared first and the destructor will not try to cancel
        // it.
        m_frameTask = 0;
        frame();
        if (!m_closed)
            scheduleFrame();
    });
}

void DesktopScreen::frame()
{
    // Counted as quiet in advance; an event or a paint below sets it back to 0.
    ++m_quietFrames;
    SDL_Event event;
    // Closing stops the loop at once, so events queued behind the close are not handled.
    while (!m_closed && SDL_PollEvent(&event)) {
        m_quietFrames = 0;
        handle(event);
    }
    if (m_closed)
        return;
    followTextInput();
    auto window = shownWindow();
    if (!window)
        return;
    // Layout first, so that a frame never shows a tree whose layout pass is still pending (a
    // pending pass has moved the display generation).
    if (View::displayGeneration() != m_shownGeneration)
        window->layoutIfNeeded();
    if (needsPresent(window.get())) {
        m_quietFrames = 0;
        present(*window);
    }
}

// `window` must not be null, as the last test reads it. That test walks the tree and so runs only
// when the cheaper ones find no reason to paint.
bool DesktopScreen::needsPresent(const Window* window) const
{
    return m_forceRedraw || window != m_shownTree || View::displayGeneration() != m_shownGeneration
        || anyAnimationRunning(*window);
}

void DesktopScreen::present(Window& window)
{
    m_forceRedraw = false;
    m_shownTree = &window;
    // Recorded before rendering, so a change made while the tree is drawn moves the generation
    // past this value and gets another frame.
    m_shownGeneration = View::displayGeneration();
    // Fetched anew for each paint, because SDL makes the old surface invalid when the window is
    // resized.
    SDL_Surface* target = SDL_GetWindowSurface(m_sdlWindow);
    if (!target)
        return;
    // Beyond the tree's picture the window's background shows.
    Color glass = onGlass(window.backgroundColor());
    SDL_FillRect(target, nullptr,
        SDL_MapRGB(target->format, Uint8(std::lround(glass.red * 255)), Uint8(std::lround(glass.green * 255)), Uint8(std::lround(glass.blue * 255))));
    // If rendering gives no picture, the window still shows the plain background filled above.
    if (auto picture = ViewRenderer::render(window, m_scale)) {
        putOnGlass(picture.get());
        // Cairo may hold back drawing, so it must be flushed before its pixels are read directly.
        cairo_surface_flush(picture.get());
        // The picture and the window can differ in size; copying the smaller extent keeps within
        // both buffers.
        int width = std::min(cairo_image_surface_get_width(picture.get()), target->w);
        int height = std::min(cairo_image_surface_get_height(picture.get()), target->h);
        // The picture is opaque now: its colours are the pixels as they are.
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(picture.get()),
            cairo_image_surface_get_stride(picture.get()), target->format->format, target->pixels, target->pitch);
    }
    SDL_UpdateWindowSurface(m_sdlWindow);
    ++m_presentCount;
}

// Copies what the window surface holds now into a new cairo surface, or returns null if either
// surface cannot be had.
SurfacePtr DesktopScreen::windowPixels() const
{
    SDL_Surface* source = SDL_GetWindowSurface(m_sdlWindow);
    if (!source)
        return nullptr;
    auto pixels = makeSurface(source->w, source->h);
    if (!pixels)
        return nullptr;
    cairo_surface_flush(pixels.get());
    SDL_ConvertPixels(source->w, source->h, source->format->format, source->pixels, source->pitch,
        SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(pixels.get()), cairo_image_surface_get_stride(pixels.get()));
    // Cairo must be told that its pixels were written from outside, or it may go on using what it
    // had cached.
    cairo_surface_mark_dirty(pixels.get());
    return pixels;
}

void DesktopScreen::handle(const SDL_Event& event)
{
    // Pixel 300 at scale 2 is point 150.
    auto at = [this](int x, int y) { return Point { x / m_scale, y / m_scale }; };
    switch (event.type) {
    case SDL_QUIT:
        m_closed = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            m_closed = true;
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            m_forceRedraw = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            press(at(event.button.x, event.button.y));
        break;
    case SDL_MOUSEMOTION:
        // Motion counts only between a left press and its release, so hovering reaches no view.
        if (m_mouseDown)
            move(at(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_mouseDown)
            release(at(event.button.x, event.button.y));
        break;
    case SDL_MOUSEWHEEL: {
        // A notch away from the person shows what lies above.
        double sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        // SDL counts a turn away from the person as positive y, while offsets grow downwards, so y
        // changes sign. One notch away gives -WheelStep, and a flipped device reverses both axes.
        Point delta { event.wheel.preciseX * WheelStep * sign, -event.wheel.preciseY * WheelStep * sign };
        scrollWheel(at(event.wheel.mouseX, event.wheel.mouseY), delta);
        break;
    }
    case SDL_TEXTINPUT:
        typeText(event.text.text);
        break;
    case SDL_KEYDOWN:
        pressKey(event.key.keysym.sym);
        break;
    default:
        break;
    }
    if (m_closed) {
        // The callback is copied before the call, so it may replace or clear onClose while it
        // runs.
        if (auto callback = onClose)
            callback();
    }
}

void DesktopScreen::press(Point point)
{
    m_mouseDown = true;
    m_forceRedraw = true;
    if (auto window = shownWindow())
        window->touchDown(point);
}

// Unlike a press or release, a move does not force a repaint; the picture follows when a view's
// change moves the display generation or an animation runs.
void DesktopScreen::move(Point point)
{
    if (auto window = shownWindow())
        window->touchMove(point);
}

void DesktopScreen::release(Point point)
{
    m_mouseDown = false;
    m_forceRedraw = true;
    if (auto window = shownWindow())
        window->touchUp(point);
}

void DesktopScreen::scrollWheel(Point point, Point delta)
{
    if (auto window = shownWindow())
        window->scrollWheel(point, delta);
    m_forceRedraw = true;
}

// Takes text as SDL delivers it, possibly several characters at once from an input method. It is
// dropped unless the first responder is a text field or text view.
void DesktopScreen::typeText(const std::string& text)
{
    auto window = shownWindow();
    auto responder = window ? window->firstResponder() : nullptr;
    if (auto field = std::dynamic_pointer_cast<TextField>(responder))
        field->insertText(text);
    else if (auto textView = std::dynamic_pointer_cast<TextView>(responder))
        textView->insertText(text);
    m_forceRedraw = true;
}

void DesktopScreen::pressKey(int key)
{
    bool backspace = key == SDLK_BACKSPACE;
    bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    // Backspace and enter do not arrive as text, so they are handled as keys. Other keys are left
    // alone here, since their characters come through typeText and would otherwise count twice.
    if (!backspace && !enter)
        return;
    auto window = shownWindow();
    auto responder = window ? window->firstResponder() : nullptr;
    if (auto field = std::dynamic_pointer_cast<TextField>(responder))
        backspace ? field->deleteBackward() : field->tapReturnKey();
    else if (auto textView = std::dynamic_pointer_cast<TextView>(responder))
        backspace ? textView->deleteBackward() : textView->tapReturnKey();
    m_forceRedraw = true;
}

// Run each frame rather than on focus events, so any change of first responder is noticed,
// whatever caused it.
void DesktopScreen::followTextInput()
{
    auto window = shownWindow();
    auto responder = window ? window->firstResponder() : nullptr;
    bool wanted = responder && responder->isTextInput();
    // Compared with the last rect even while input is already on, because the field can move when
    // its view scrolls or is laid out again.
    if (Rect rect = wanted ? responder->convertRect(responder->bounds(), window.get()) : Rect {};
        wanted && rect != m_textInputRect) {
        // The input method's candidate list opens by the field.
        m_textInputRect = rect;
        // The rect is in the window's points, while SDL expects window pixels.
        SDL_Rect pixels { static_cast<int>(rect.minX() * m_scale), static_cast<int>(rect.minY() * m_scale),
            static_cast<int>(rect.width() * m_scale), static_cast<int>(rect.height() * m_scale) };
        SDL_SetTextInputRect(&pixels);
    }
    // SDL is told only when the state turns, and after the rect is set, so the input method knows
    // the place before it starts.
    if (wanted == m_textInputActive)
        return;
    m_textInputActive = wanted;
    wanted ? SDL_StartTextInput() : SDL_StopTextInput();
}

}
