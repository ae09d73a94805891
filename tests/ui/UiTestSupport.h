// Shared parts of the UI tests: an environment that also resets the UI singletons, and a screen
// that logs its life-cycle calls.
#pragma once

#include "tests/support/TestEnvironment.h"

#include "platform/media/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <ostream>
#include "tests/support/GeometryPrinting.h"

#include <string>
#include <vector>

namespace vorlo::test {

class UiEnvironment : public TestEnvironment {
public:
    UiEnvironment() { resetUi(); }
    ~UiEnvironment() { resetUi(); }

    // A visible key window of the main screen's size with `root`.
    std::shared_ptr<Window> showWindow(std::shared_ptr<ViewController> root = nullptr)
    {
        auto window = std::make_shared<Window>(Screen::main().bounds());
        if (root)
            window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        return window;
    }

private:
    static void resetUi()
    {
        Screen::main().set({ 375, 667 }, 2);
        Device::current().reset();
        Application::shared().reset();
        Keyboard::shared().reset();
        AlertView::dismissAll();
        ActionSheet::dismissAll();
        NavigationBar::appearance() = {};
    }
};

using Log = std::vector<std::string>;

// A small real image, for where only an image's identity matters.
inline std::shared_ptr<Image> fakeImage()
{
    return Image::imageWithColor(Color::white(0.5));
}

// Logs "<name>.<call>" for each life-cycle call into a shared log.
class LoggingController : public ViewController {
public:
    LoggingController(std::string name, std::shared_ptr<Log> log)
        : m_name(std::move(name))
        , m_log(std::move(log))
    {
    }

    void viewDidLoad() override { add("viewDidLoad"); }
    void viewWillAppear(bool) override { add("viewWillAppear"); }
    void viewDidAppear(bool) override { add("viewDidAppear"); }
    void viewWillDisappear(bool) override { add("viewWillDisappear"); }
    void viewDidDisappear(bool) override { add("viewDidDisappear"); }

    const std::string& name() const { return m_name; }

private:
    void add(const std::string& call) { m_log->push_back(m_name + "." + call); }

    std::string m_name;
    std::shared_ptr<Log> m_log;
};

}
