// GalleryDriver: opens every screen of the gallery table (AppSeams::gallery: each registered screen,
// and the screens their openers make directly) with the sample arguments of its row, on a
// navigation of its own presented over what the window shows, waits until its requests have
// answered and its pictures have come, tells what it shows (filled, or why not: no row, no screen
// made, another screen in the window, a toast, the empty-list panel) and saves its picture.
// scripts/run --gallery runs it in the program once per role; the gallery test walks the same rows.
//
//     GalleryDriver gallery(window);
//     auto shot = gallery.open("AlbumListViewController", ScreenArgs(row->args));
//     ViewRenderer::writePng(*window, "AlbumListViewController.png", 2);
//     gallery.close();
//     GalleryDriver::writeIndex("build/run/gallery");   // every role's pictures on one page
#pragma once

#include "core/shell/ScreenArgs.h"
#include "core/shell/ScreenGallery.h"
#include "platform/foundation/Clock.h"
#include "platform/media/CairoSurface.h"

#include <filesystem>
#include <memory>
#include <optional>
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
        // The pictures the screen asked for while it opened that are not in the resources.
        std::vector<std::string> missingPictures;
    };

    // Presents its navigation over the window's root screen (the tab bar once signed in), so that
    // a screen that selects its own tab when it appears (the activity centre) cannot switch away.
    explicit GalleryDriver(std::shared_ptr<Window> window, Duration timeout = seconds(20));
    ~GalleryDriver();
    GalleryDriver(const GalleryDriver&) = delete;
    GalleryDriver& operator=(const GalleryDriver&) = delete;

    // The navigation the screens are pushed on.
    const std::shared_ptr<NavigationController>& navigation() const { return m_navigation; }
    // Where the kept pictures are (tests/gallery): run() puts each role's kept picture and the
    // difference beside each new one.
    void setKeptFolder(std::filesystem::path folder) { m_keptFolder = std::move(folder); }

    // Makes the screen by its row (or through the registry when it has none), pushes it and waits
    // for its answers; the problem names what it shows instead of its filled state: a screen of
    // another class made, another screen in the window, or (unless `expectFilled` is false) no
    // filled state (problemShown, then blankShown).
    Shot open(const std::string& className, const ScreenArgs& args, bool expectFilled = true);
    // Why the screen shows no filled page although its answers came: the area below its title bar
    // almost one colour, or a table or collection in sight with no rows; empty when neither.
    std::string blankShown(ViewController& screen) const;
    // The buttons, switches and segmented controls in sight on what the window shows on top (its
    // title bar's items too; not one that draws nothing of its own, a hit area over what lies
    // beneath, nor one that something covers) that add nothing a person can see to what is drawn
    // behind them: the
    // window drawn without each differs from the window drawn with it in too few pixels of its
    // visible area. One line each, naming the control, where it is and what it is drawn with.
    static std::vector<std::string> unseenControls(const Window& window);
    // What a walk says of a screen that asked for pictures not shipped, and of one with controls
    // that cannot be seen.
    static std::string missingPicturesProblem(const std::vector<std::string>& names);
    static std::string unseenControlsProblem(const std::vector<std::string>& controls);
    // Pops back to the navigation's root, takes away what the screen left over the window (alerts,
    // the empty-list panel, toasts) and puts the tab bar beneath back on the tab it showed.
    void close();

    // The screen the window shows: the top of the selected tab's navigation, or what is presented
    // over it.
    static std::shared_ptr<ViewController> shownScreen(const Window& window);
    // Empty when the window shows the screen (or a screen inside it, or the container it is a page
    // of); else names what it shows.
    static std::string otherScreenShown(const Window& window, const std::shared_ptr<ViewController>& screen);
    // The class name of a screen ("VLMyAlbumViewController").
    static std::string className(const ViewController& screen);
    // The views whose pictures move by themselves, which kept pictures mask: the live picture.
    static const std::vector<std::string>& movingViewClasses();
    // The window drawn at `scale` without the views of movingViewClasses() (what lies beneath them
    // shows in their place).
    static SurfacePtr renderMasked(const Window& window, double scale = 1);

    // No request under way, no picture on its way and no web page loading under `root` (a camera's
    // play window that shows nothing yet counts as a picture on its way).
    // `ownPendingWork`: the pending work the caller holds itself.
    static bool settled(const std::shared_ptr<View>& root, int ownPendingWork = 0);
    // Why the screen's view `root` shows no filled screen: a toast shown since the screen opened (through the toast
    // channel or as a screen's own bubble), an alert, a label that shows "(null)" (a missing value
    // printed), or the empty-list panel; empty when none.
    static std::string problemShown(const std::shared_ptr<View>& root, const std::vector<std::string>& toasts);

    // The program's walk: every screen of the table (and each registered screen with no row) as the
    // signed-in role, each saved as <folder>/<role>/<ClassName>.png, with its kept picture and the
    // difference beside it (<ClassName>.kept.png, <ClassName>.diff.png) when a kept folder is set and
    // <folder>/<role>/shots.tsv listing the outcomes; then the index of every role. True when every
    // screen showed.
    bool run(std::ostream& out, const std::filesystem::path& folder, const std::string& role, double scale);
    // Writes <folder>/index.html from the shots.tsv of each role folder: every picture with its class
    // name and role, grouped by folder, and a line for each screen that could not be shown and why.
    static bool writeIndex(const std::filesystem::path& folder);

private:
    // Taps the row's touches in turn through the window, each once the screen has settled; false
    // when one finds nothing to tap or the screen does not settle after it.
    bool touchToState(const ScreenGallery::Row& row, ViewController& screen);

    // Compares the window with the kept picture of the class and role, copies the kept picture into
    // `roleFolder` and writes the difference there; what the shots file says of it.
    std::string compareWithKept(const std::string& className, const std::string& role, const std::filesystem::path& roleFolder) const;

    std::shared_ptr<Window> m_window;
    std::shared_ptr<NavigationController> m_navigation;
    // The tab the tab bar beneath showed when the driver began.
    std::optional<std::size_t> m_tab;
    Duration m_timeout;
    std::filesystem::path m_keptFolder;
    std::vector<std::string> m_toasts;
};

}
