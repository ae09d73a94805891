// ScreenGallery: the sample arguments with which each registered screen opens in the gallery
// (scripts/run --gallery) and in the gallery test: one row per screen, added by the folder's install
// function right beside the screen's registration, so every new screen brings its row.
//
//     seams.screens.registerScreenIfAbsent("SchoolPhotoListViewController", ...);
//     seams.gallery.add("SchoolPhotoListViewController", { { "albumId", 301 }, { "albumName", "小一班" } });
//     seams.gallery.add("VLUploadDescriptionViewController", {}, ScreenGallery::EmptyByDesign);
//
// A screen that its opener makes directly (never registered) has a row too, which says how to make
// it from its sample arguments:
//
//     seams.gallery.addMade("ContactsDetailViewController", [](const ScreenArgs& args) {
//         return ContactsDetailViewController::initWithData(json::member(args.values, "record"), 1);
//     }, { { "record", { { "name", "王老师" } } } });
//
// A second state of a screen that a person reaches by touching it once it shows (a tab, a menu) has
// a row of its own, named "<ClassName>+<state>", with the touches that reach it, in turn:
//
//     seams.gallery.addState("ChatListViewController+applications", makeList, { ScreenGallery::touchText("入园申请") });
//
// The folder of a row is the folder of the file that added it (the gallery page groups by it).
#pragma once

#include "core/requests/BrowserPhoto.h"
#include "core/shell/ScreenArgs.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

class ScreenRegistry;
class View;
class ViewController;

class ScreenGallery {
public:
    // What a screen shows with its sample arguments against the sample school.
    enum Shows {
        Filled = 0,
        // A form or a picker that shows no answer of the server (its row says so; the gallery
        // still opens it).
        EmptyByDesign = 1,
        // Filled for one role only: the other role's screen may show its empty or refusal state.
        FilledForParent = 2,
        FilledForTeacher = 4,
        // The screen opens another as soon as it shows (the photo picker, the camera): the gallery
        // takes that away again and pictures the screen beneath (the other has its own row).
        OpensAnotherOnAppearing = 8,
        // Its opener presents it over the window (a photo browser, a panel, a cropper): the gallery
        // presents it too, with no title bar of the gallery's.
        Presented = 16,
        // A page of a container (a pager's page): the row makes the container, and the gallery
        // pictures the container with the page of the row's class in sight.
        InItsContainer = 32,
        // It shows its page only after its own timers (the login screen's welcome picture): the
        // gallery lets the clock run on for a few seconds before it pictures it.
        AfterItsTimers = 64,
        // The window's own root (the signed-in tab bar), which its row gives: the gallery takes its
        // navigation away while it pictures it.
        WindowRoot = 128,
    };

    using Factory = std::function<std::shared_ptr<ViewController>(const ScreenArgs& args)>;
    // What to tap next, found once the screen has settled: in the screen, or in the window over it
    // (a menu it opened); none when there is nothing of the kind in sight.
    using Touch = std::function<std::shared_ptr<View>(ViewController& screen, const std::shared_ptr<View>& window)>;

    struct Row {
        // The screen's class, with "+" and a name for a second state of it ("LoginViewController+guide").
        std::string className;
        nlohmann::json args;
        int shows { Filled };
        std::string folder;
        // How to make a screen that is not registered; none for a registered one.
        Factory make;
        // The touches that bring the screen to the row's state, in turn (none for its first state).
        std::vector<Touch> touches;
    };

    // The row of a registered screen.
    void add(std::string className, nlohmann::json args = nlohmann::json::object(), int shows = Filled,
        const char* sourceFile = __builtin_FILE());
    // The row of a screen that its opener makes directly.
    void addMade(std::string className, Factory make, nlohmann::json args = nlohmann::json::object(), int shows = Filled,
        const char* sourceFile = __builtin_FILE());
    // The row of a second state of a screen, reached by `touches` once it shows.
    void addState(std::string className, Factory make, std::vector<Touch> touches, nlohmann::json args = nlohmann::json::object(),
        int shows = Filled, const char* sourceFile = __builtin_FILE());
    // A touch of the first view in sight (not hidden, nor under a hidden one) whose text, or whose
    // button title, is `text`.
    static Touch touchText(std::string text);
    // The screen of a row with these arguments: made by the row, or by the registry.
    static std::shared_ptr<ViewController> make(const Row& row, const ScreenRegistry& screens, const ScreenArgs& args);
    // The row of a class, or none.
    const Row* row(std::string_view className) const;
    const std::vector<Row>& rows() const { return m_rows; }
    void clear() { m_rows.clear(); }

    // The photos of a browser's row: one per address of the list `urls` (the gallery fills in
    // "{baseUrl}").
    static std::vector<BrowserPhoto> photosOf(const nlohmann::json& urls);

    // The folder of a source file as rows name it ("albums" for ".../albums/AlbumsInstall.cpp").
    static std::string folderOf(std::string_view file);

private:
    std::vector<Row> m_rows;
};

}
