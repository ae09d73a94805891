// What the screen and card tests stand on: a UI reset around the test environment, a window on the
// chosen main-screen size, a recorder of toasts and one of log lines.
#pragma once

#include "tests/support/TestEnvironment.h"

#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Log.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <memory>
#include <ostream>
#include "tests/support/GeometryPrinting.h"

#include <string>
#include <vector>

namespace vorlo::test {

class ScreenEnvironment : public TestEnvironment {
public:
    explicit ScreenEnvironment(Size screen = { 375, 667 })
    {
        reset();
        Screen::main().setSize(screen);
        ToastChannel::setHandler([this](const std::string& text) { toasts.push_back(text); });
        vorlo::Log::setSink([this](LogLevel, std::string_view, std::string_view text) { logLines.emplace_back(text); });
    }
    ~ScreenEnvironment()
    {
        vorlo::Log::setSink(nullptr);
        ToastChannel::setHandler(nullptr);
        reset();
    }

    // A visible key window of the main screen's size with `root`.
    std::shared_ptr<Window> showWindow(std::shared_ptr<ViewController> root)
    {
        auto window = std::make_shared<Window>(Screen::main().bounds());
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        runUntilIdle();
        return window;
    }

    std::vector<std::string> toasts;
    std::vector<std::string> logLines;

private:
    static void reset()
    {
        Screen::main().setSize({ 375, 667 });
        Screen::main().setScale(2);
        Device::current().reset();
        Application::shared().reset();
        AlertView::dismissAll();
        NavigationBar::appearance() = {};
        UserInfo::clearUserInfo();
        ImageResources::clearCache();
    }
};

// Types the text into the field character by character, as the keyboard would (editing begins first).
inline void typeText(TextField& field, const std::string& text)
{
    field.becomeFirstResponder();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = at + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        field.insertText(text.substr(at, next - at));
        at = next;
    }
}

// The four usual main screens.
inline const std::vector<Size>& usualScreens()
{
    static const std::vector<Size> sizes { { 320, 480 }, { 320, 568 }, { 375, 667 }, { 414, 736 } };
    return sizes;
}

}
