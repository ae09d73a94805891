// The program entry: hands control to the application loop with AppDelegate as the application's
// delegate, then prints the window's view tree.
//
// How long it runs: by default the program launches, lets the launch settle (the loop runs for
// VORLO_SETTLE_SECONDS, 1 second unless set), prints the window's view-tree dump and terminates the
// app, so that scripts/run and other non-interactive callers get an exit by itself. With
// VORLO_INTERACTIVE=1 the loop runs until the process gets SIGINT or SIGTERM, then the dump is
// printed and the app terminates the same way. With --window (or VORLO_WINDOW=1) the app shows in a
// desktop window instead of printing a dump and runs until the window is closed (or the signals
// come); without a display it says so in one line and exits with status 1.
//
// With VORLO_DRIVE=main-road the main-road driver (app/drive/MainRoadDriver) runs on the loop in
// place of the settle time: it signs in with VORLO_DRIVE_ACCOUNT and VORLO_DRIVE_PASSWORD as a
// finger would, prints the home page's view tree and saves its PNG in VORLO_DRIVE_OUT; a step
// that times out ends the program with status 1. With VORLO_DRIVE=gallery it signs in the same way
// and then opens every screen of the gallery table with its row's sample arguments, saving each as
// VORLO_DRIVE_OUT/<role>/<ClassName>.png and the page VORLO_DRIVE_OUT/index.html (app/drive/GalleryDriver).
// Any other VORLO_DRIVE value is refused.
//
// VORLO_SAMPLE_MESSAGES names the sample school's starting conversation (tests/support/sample/chat.json),
// which the messaging stand-in receives once it has signed in. VORLO_SAMPLE_POSITION ("latitude,longitude")
// puts the device there for the location services.
#include "app/drive/GalleryDriver.h"
#include "app/drive/MainRoadDriver.h"
#include "app/drive/SampleMessages.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "core/shell/AppDelegate.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/sdk/map/LocationService.h"
#include "platform/ui/Application.h"
#include "platform/ui/DesktopScreen.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

std::string environmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The base URL as a log line may show it: no credentials, no query.
std::string baseUrlForLog()
{
    auto url = vorlo::Url::parse(environmentText("VORLO_BASE_URL"));
    if (!url || !url->isAbsolute())
        return "(not set)";
    return url->loggable();
}

double settleSeconds()
{
    std::string text = environmentText("VORLO_SETTLE_SECONDS");
    char* end = nullptr;
    double seconds = text.empty() ? 1.0 : std::strtod(text.c_str(), &end);
    return seconds >= 0 ? seconds : 1.0;
}

bool windowRequested(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0)
            return true;
    }
    return environmentText("VORLO_WINDOW") == "1";
}

// Until SIGINT or SIGTERM (or a quit from elsewhere, such as the window closing).
void runInteractively()
{
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    auto& loop = vorlo::RunLoop::main();
    std::function<void()> check;
    check = [&] {
        if (stopRequested)
            loop.quit();
        else
            loop.postDelayed(vorlo::milliseconds(100), check);
    };
    loop.post(check);
    loop.run();
}

// The driver named by VORLO_DRIVE; its exit status.
int runDriver(const std::string& drive)
{
    using namespace vorlo;
    if (drive != "main-road" && drive != "gallery") {
        std::cerr << "vorlo: unknown VORLO_DRIVE " << drive << " (known: main-road, gallery)" << std::endl;
        return 2;
    }
    MainRoadDriver::Options options;
    options.account = environmentText("VORLO_DRIVE_ACCOUNT");
    options.password = environmentText("VORLO_DRIVE_PASSWORD");
    options.outFolder = environmentText("VORLO_DRIVE_OUT").empty() ? std::string(".") : environmentText("VORLO_DRIVE_OUT");
    options.scale = Screen::main().scale();
    options.sectionClasses = MainRoadDriver::homeSectionClasses();
    MainRoadDriver driver(options, [] { return AppDelegate::shared()->window(); });
    if (drive == "main-road")
        return driver.run(std::cout) ? 0 : 1;
    // The gallery: signed in, every screen of the gallery on a navigation over the tab bar, each
    // beside its kept picture when VORLO_GALLERY_KEPT names their folder (tests/gallery).
    if (!driver.signIn(std::cout))
        return 1;
    const std::string role = json::integerValue(UserInfo::sharedUserInfo()->userType) == 1 ? "teacher" : "parent";
    GalleryDriver gallery(AppDelegate::shared()->window());
    gallery.setKeptFolder(environmentText("VORLO_GALLERY_KEPT"));
    gallery.run(std::cout, options.outFolder, role, options.scale);
    // Screens that could not be shown are listed on the page; the walk itself ends well.
    return 0;
}

}

int main(int argc, char** argv)
{
    using namespace vorlo;
    std::unique_ptr<DesktopScreen> screen;
    if (windowRequested(argc, argv)) {
        std::string error;
        screen = DesktopScreen::open("vorlo", nullptr, &error);
        if (!screen) {
            std::cerr << "vorlo: cannot show the window: " << error << std::endl;
            return 1;
        }
        screen->onClose = [] { RunLoop::main().quit(); };
    }
    Log::info("main", "vorlo starting");
    Log::info("main", "base URL " + baseUrlForLog());
    std::string sandbox = environmentText("VORLO_SANDBOX");
    Log::info("main", "sandbox " + (sandbox.empty() ? std::string("(not set)") : sandbox));
    if (std::string why; !Sandbox::checkRoot(&why)) {
        std::cerr << "vorlo: the sandbox folder cannot be used: " << escapedControls(why) << std::endl;
        return 1;
    }

    auto& application = Application::shared();
    application.setDelegate(std::make_shared<AppDelegate>());
    application.launch(Json::object());

    // A run against the sample school starts the messaging stand-in with its conversation.
    if (std::string messages = environmentText("VORLO_SAMPLE_MESSAGES"); !messages.empty())
        SampleMessages::deliverOnSignIn(messages);
    if (std::string position = environmentText("VORLO_SAMPLE_POSITION"); !position.empty()) {
        char* end = nullptr;
        const double latitude = std::strtod(position.c_str(), &end);
        if (end && *end == ',') {
            const Coordinate spot { latitude, std::strtod(end + 1, nullptr) };
            if (spot.isValid())
                LocationService::setDeviceLocation(spot);
        }
    }

    auto& loop = RunLoop::main();
    int status = 0;
    std::string drive = environmentText("VORLO_DRIVE");
    if (!drive.empty()) {
        status = runDriver(drive);
    } else {
        if (screen || environmentText("VORLO_INTERACTIVE") == "1")
            runInteractively();
        else
            loop.runUntil([] { return stopRequested != 0; }, seconds(settleSeconds()));
        if (auto window = AppDelegate::shared()->window(); window && !screen)
            std::cout << ViewTreeDump::dump(*window) << std::flush;
    }
    application.terminate();
    loop.runUntilIdle();
    // The delegate and its screens go while the run loop their timers live on still exists.
    application.reset();
    loop.runUntilIdle();
    // What is still scheduled (a tab root's repeating clock) goes now, while the loop it would
    // cancel itself on still exists, and not when the loop itself is destroyed at exit.
    loop.reset();
    screen.reset();
    Log::info("main", "vorlo stopped");
    return status;
}
