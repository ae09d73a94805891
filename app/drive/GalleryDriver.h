// GalleryDriver: opens every screen of the screen registry with the sample arguments of its gallery
// row (AppSeams::gallery) on a navigation controller, waits until its requests have answered and its
// pictures have come, tells what it shows (filled, or why not: no row, no screen made, a toast, the
// empty-list panel) and saves its picture. scripts/run --gallery runs it in the program once per
// role; the gallery test walks the same rows.
//
//     GalleryDriver gallery(navigation, window);
//     auto shot = gallery.open("AlbumListViewController", ScreenArgs(row->args));
//     ViewRenderer::writePng(*window, "AlbumListViewController.png", 2);
//     gallery.close();
//     GalleryDriver::writeIndex("build/run/gallery");   // every role's pictures on one page
#pragma once

#include "core/ScreenArgs.h"
#include "platform/foundation/Clock.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vorlo {

class NavigationController;
class View;
class ViewController;
class Window;

class GalleryDriver {
public:
    // One screen as it showed.
    struct Shot {
        std::string className;
        std::string folder;
        // Empty when the screen showed its filled state (or its row says it is empty by design).
        std::string problem;
        std::shared_ptr<ViewController> screen;
    };

    GalleryDriver(std::shared_ptr<NavigationController> navigation, std::shared_ptr<Window> window, Duration timeout = seconds(20));
    ~GalleryDriver();
    GalleryDriver(const GalleryDriver&) = delete;
    GalleryDriver& operator=(const GalleryDriver&) = delete;

    // Makes the screen through the registry, pushes it and waits for its answers; the problem
    // names what it shows instead of its filled state. `expectFilled` false skips that look.
    Shot open(const std::string& className, const ScreenArgs& args, bool expectFilled = true);
    // Pops back to the navigation's root and takes away what the screen left over the window
    // (alerts, the empty-list panel, toasts).
    void close();

    // No request under way and no picture on its way under `root` (a camera's play window that
    // shows nothing yet counts as one).
    // `ownPendingWork`: the pending work the caller holds itself.
    static bool settled(const std::shared_ptr<View>& root, int ownPendingWork = 0);
    // Why the screen's view `root` shows no filled screen: a toast shown since the screen opened (through the toast
    // channel or as a screen's own bubble), an alert, a label that shows "(null)" (a missing value
    // printed), or the empty-list panel; empty when none.
    static std::string problemShown(const std::shared_ptr<View>& root, const std::vector<std::string>& toasts);

    // The program's walk: every registered screen as the signed-in role, each saved as
    // <folder>/<role>/<ClassName>.png, with <folder>/<role>/shots.tsv listing the outcomes; then the
    // index of every role. True when every screen showed.
    bool run(std::ostream& out, const std::filesystem::path& folder, const std::string& role, double scale);
    // Writes <folder>/index.html from the shots.tsv of each role folder: every picture with its class
    // name and role, grouped by folder, and a line for each screen that could not be shown and why.
    static bool writeIndex(const std::filesystem::path& folder);

private:
    std::shared_ptr<NavigationController> m_navigation;
    std::shared_ptr<Window> m_window;
    Duration m_timeout;
    std::vector<std::string> m_toasts;
};

}
