// The desktop window on a real X server: the test starts a virtual one on a free display, opens
// the window there, reads a screenshot back with ImageMagick's import and compares it with the
// renderer's picture of the same tree; the server is stopped afterwards.
#include "DesktopScreenSupport.h"

#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

extern char** environ;

// The window system's support talks to the desktop's message bus through its client library, which
// keeps a buffer of its own until the process ends; the leak checker is told to leave it be.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace vorlo::test {
namespace {

// A virtual X server on a display number it picks itself (-displayfd), stopped on destruction.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = { "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1000x24", "-nolisten", "tcp",
            "-noreset", nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The server writes its display number once it accepts clients; one generous deadline.
        std::string number;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_pid && std::chrono::steady_clock::now() < deadline) {
            pollfd wait { fds[0], POLLIN, 0 };
            if (poll(&wait, 1, 1000) <= 0)
                continue;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    ~VirtualDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return m_display; }

private:
    pid_t m_pid { 0 };
    std::string m_display;
};

TEST(DesktopScreenXvfbTest, TheRealWindowShowsTheRenderersPicture)
{
    UiEnvironment env;
    Screen::main().set({ 375, 667 }, 1);
    auto window = env.showWindow();
    addSampleContent(*window);
    std::filesystem::path expected = env.root() / "expected.png";
    ASSERT_TRUE(ViewRenderer::writePng(*window, expected, 1));
    auto reference = magickPixels(expected);

    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    auto screen = DesktopScreen::open("vorlo", window, &error);
    ASSERT_TRUE(screen) << error;
    ASSERT_NE(screen->nativeWindow(), 0u);

    // The window may be mapped (and exposed) after the first frame: frames go on until the
    // screenshot matches, within one generous deadline.
    std::filesystem::path shot = env.root() / "shot.png";
    std::string command = "import-im6.q16 -display " + display.name() + " -window "
        + std::to_string(screen->nativeWindow()) + " png:" + quoted(shot);
    RgbaPixels shown;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (shown.rgba != reference.rgba && std::chrono::steady_clock::now() < deadline) {
        env.advanceBy(DesktopScreen::IdleFrameInterval);
        bool ok = false;
        runCommand(command, &ok);
        if (ok)
            shown = magickPixels(shot);
    }
    EXPECT_GE(screen->presentCount(), 1);
    EXPECT_EQ(shown.width, 375);
    EXPECT_EQ(shown.height, 667);
    EXPECT_TRUE(shown.rgba == reference.rgba) << "the screenshot differs from the picture";

    screen.reset();
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
}

}
}
