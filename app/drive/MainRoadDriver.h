// MainRoadDriver: walks the app's main road as a finger would, for scripts/run and its test: the
// welcome picture goes, the guide is swiped to its third page and tapped, the account and password
// are typed, login is tapped, and once the tab bar shows and the home page's header and sections
// show their answers, the window's view tree is printed and the window saved as a PNG; then the
// header's notice entry opens the notice list, its top row the notice, which once its text and
// comments show is printed and saved the same way, and the back button returns to the home page;
// then the header's album entry opens the class album list, its first album and that album's second
// photo in the photo browser ("album"), and back to the home page; then the video tab, its first
// camera and the live screen, saved ("live") once two pictures of the play window differ, and back;
// then the activities tab, its list and the first activity's page with its works ("activity"), and
// back to the list; last the person-centre tab is tapped and, once its header shows its answers, printed and saved
// the same way. It only
// looks at the window's view tree (views by class and text) and acts through taps, typing, drags
// and the run loop; it calls no service and no app object. The password is never printed.
//
//     MainRoadDriver driver({ account, password, outFolder }, [] { return AppDelegate::shared()->window(); });
//     bool walked = driver.run(std::cout);      // false: a step timed out, named in the output
#pragma once

#include "platform/foundation/Clock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vorlo {

class View;
class Window;

class MainRoadDriver {
public:
    struct Options {
        std::string account;
        std::string password;
        // Where the PNG of the last stop goes; made when missing.
        std::filesystem::path outFolder;
        // Pixels per point of the PNG.
        double scale { 2 };
        Duration stepTimeout { seconds(60) };
        // The classes of the home sections that must show before the last stop.
        std::vector<std::string> sectionClasses;
    };
    using WindowSource = std::function<std::shared_ptr<Window>()>;

    MainRoadDriver(Options options, WindowSource window);

    // Runs every step on the main run loop; false when one timed out (its name is printed).
    bool run(std::ostream& out);
    // The first steps alone: from the welcome picture to the signed-in tab bar.
    bool signIn(std::ostream& out);
    // The step that timed out, empty after a walk to the end.
    const std::string& failedStep() const { return m_failedStep; }
    const std::filesystem::path& pngPath() const { return m_pngPath; }
    // The view tree printed at the last stop; empty before the first.
    const std::string& lastDump() const;
    // The view tree printed at a named stop ("home", "notice", "activity", "person"); empty when the
    // walk did not get there.
    std::string dumpOf(const std::string& stop) const;

    // The pixels of a view as drawn, and whether they are all one colour (nothing drawn yet).
    static std::vector<unsigned char> pictureOf(const View& view);
    static bool isBlank(const std::vector<unsigned char>& picture);

    // The class names a home section plate shows.
    static std::vector<std::string> homeSectionClasses();

    // Views of the window's tree, depth first in drawing order, that are shown (they and their
    // ancestors not hidden) and pass `test`.
    static std::vector<std::shared_ptr<View>> findViews(const std::shared_ptr<View>& root,
        const std::function<bool(const View&)>& test);

private:
    bool step(std::ostream& out, const std::string& name, const std::function<bool()>& done);
    bool welcomeGone() const;
    std::shared_ptr<View> guidePages() const;
    bool homeShowsAnswers() const;
    void tap(const std::shared_ptr<View>& view);
    std::shared_ptr<View> first(const std::function<bool(const View&)>& test) const;
    void stop(std::ostream& out, const std::string& name);
    // From the home page to the first notice and back.
    bool walkToFirstNotice(std::ostream& out);
    bool noPictureLoading() const;
    std::shared_ptr<View> backButton() const;
    bool tapLastTab();
    bool tapTab(int index);
    std::shared_ptr<View> topLeftOf(const std::string& className) const;
    // From the home page to an album's second photo and back.
    bool walkToAlbumPhoto(std::ostream& out);
    // From the video tab to the first camera's moving picture and back.
    bool walkToLiveCamera(std::ostream& out);
    std::vector<unsigned char> playWindowPicture() const;
    // From the activities tab to the first activity's page and back to its list.
    bool walkToFirstActivity(std::ostream& out);
    bool personCentreShowsAnswers() const;

    Options m_options;
    WindowSource m_window;
    std::string m_failedStep;
    std::filesystem::path m_pngPath;
    std::vector<std::pair<std::string, std::string>> m_dumps;
};

}
