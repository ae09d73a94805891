// The gallery's table walked in CI: every screen of the table opens against the sample school with
// its row's sample arguments (as the parent and as the teacher), with no arguments and with a wrong
// type for each key, lays out at 320, 375 and 414 points wide, draws and is popped again; with its
// sample arguments it shows its filled state unless its row says otherwise, and looks as its kept
// picture (tests/gallery/<role>/<ClassName>.png) does. A screen class of the sources or a registered
// screen without a row fails by name, saying what to add.
//
// Kept pictures are drawn at 375 x 667 points and scale 1 on a fixed day and time in one time zone
// (the sample school computes the cameras' opening hours and the packages' dates from that clock);
// the live picture (the camera's play window, PlayWindow) is masked: drawn without it, as
// GalleryDriver::movingViewClasses() names. A screen whose picture differs fails by name, and its
// difference picture (the kept picture faded, each differing pixel red) and its new picture are
// written to <build>/gallery-diff/<role>/. VORLO_RECORD_GALLERY=1 (scripts/record-gallery) records
// the kept pictures instead, and the walk ends skipped, saying how many it wrote and that it compared
// none; under CI (CI set) recording is refused and the walk fails.
#include "app/drive/GalleryDriver.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/AlertView.h"
#include "app/drive/MainRoadDriver.h"
#include "app/drive/GalleryPictures.h"
#include "app/drive/SampleMessages.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/SignedInUser.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/ImageResources.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/sdk/map/LocationService.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/app/LaunchedApp.h"
#include "tests/app/Monkey.h"
#include "tests/support/BaseUrlServer.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/rtsp/RtspTestServer.h"
#include "tests/support/SampleSchool.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/screens/BaseUINavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace vorlo::test {
namespace {

enum class Role { Parent, Teacher };

// How long one screen may take to settle: generous, for a busy machine; a screen that settles
// sooner goes on at once.
constexpr Duration kScreenDeadline = seconds(120);

const char* roleName(Role role) { return role == Role::Parent ? "parent" : "teacher"; }

// The day and time every kept picture is drawn at: 2026-12-17 10:30 in Shanghai.
constexpr double kPictureTime = 1797474600;
constexpr const char* kPictureZone = "Asia/Shanghai";
// The sample position of scripts/run (VORLO_SAMPLE_POSITION).
constexpr Coordinate kSamplePosition { 22.5405, 113.9532 };

bool recording()
{
    const char* record = std::getenv("VORLO_RECORD_GALLERY");
    return record && std::string(record) == "1";
}

// CI compares with the kept pictures and never writes them.
bool underCi()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
}

std::filesystem::path keptFolder() { return TestEnvironment::sourceDir() / "tests" / "gallery"; }
std::filesystem::path differenceFolder() { return VORLO_GALLERY_DIFF_DIR; }

// The live screen's camera: one local RTSP peer for the run, behind Digest authentication with a
// password that holds "@", as scripts/run starts it.
const std::string& sampleCameraUrl()
{
    static RtspTestServer* camera = new RtspTestServer(RtspTestServer::kDefaultPipeline, 0,
        { "--path", "/test", "--auth", "digest", "--user", "sample", "--password", "cam@gallery" });
    static const std::string url = camera->isRunning() ? "rtsp://sample:cam%40gallery@127.0.0.1:" + std::to_string(camera->port()) + "/test" : "";
    return url;
}

// Controls that are meant to show nothing of their own, each with its reason: a hit area over what
// it opens. Named by the screen's row and by how the control's line begins.
struct InvisibleOnPurpose {
    const char* className;
    const char* control;
    const char* reason;
};

const std::vector<InvisibleOnPurpose>& invisibleOnPurpose()
{
    static const std::vector<InvisibleOnPurpose> controls {
        // The title bar's back button of the gallery's own navigation, which the app never shows
        // over these screens: the tab roots have no back, and the player is presented full screen.
        { "PlayViewController", "Button at 8,27 55x30 titled \"Back\"", "presented full screen by its opener, with no title bar" },
        { "VLMainViewController4_3", "Button at 8,27 55x30 titled \"Back\"", "a tab's root, with no back" },
        { "VideoListViewController", "Button at 8,27 55x30 titled \"Back\"", "a tab's root, with no back" },
        { "VorloActivityViewController", "Button at 8,27 55x30 titled \"Back\"", "a tab's root, with no back" },
    };
    return controls;
}

class GalleryTest : public ::testing::Test {
protected:
    GalleryTest()
    {
        // The kept pictures' day and time, in one zone; the sample school's computed answers follow it.
        m_env.clock().setWallTime(kPictureTime);
        TimeZone::setCurrent(*TimeZone::named(kPictureZone));
        // The shared session keeps the first base address of the run: one server for every test.
        m_server.clearScripts();
        m_server.clearRequests();
        m_server.clearUnscripted();
        EXPECT_TRUE(m_school.load(SampleSchool::defaultFolder()));
        EXPECT_FALSE(sampleCameraUrl().empty());
        m_school.setCameraUrl(sampleCameraUrl());
        m_school.install(m_server);
        const std::string storage = m_server.baseUrl().substr(0, m_server.baseUrl().size() - 1);
        ::setenv("VORLO_OSS_BASE_URL", storage.c_str(), 1);
        // The service's static pages come from the sample school too.
        ::setenv("VORLO_STATIC_WEB_HOST", (m_server.baseUrl() + "static/").c_str(), 1);
        Settings::reload();
        // The device stands where scripts/run puts it, so that the screens near it find their places.
        LocationService::setDeviceLocation(kSamplePosition);
        Screen::main().setSize({ 375, 667 });
        Screen::main().setScale(2);
        m_app.emplace(m_env);
        m_delegate = m_app->delegate;
    }
    ~GalleryTest() override
    {
        m_gallery.reset();
        m_navigation.reset();
        m_delegate.reset();
        m_app.reset();
        m_server.clearScripts();
        ::unsetenv("VORLO_OSS_BASE_URL");
        ::unsetenv("VORLO_STATIC_WEB_HOST");
        Settings::reload();
        TimeZone::resetCurrent();
        LocationService::setDeviceLocation(std::nullopt);
    }

    // Signed in as the role with the sample school's own login answer, on a navigation of our own.
    // A sign-in after a sign-out (`again`) finds the conversation and the photos there already.
    void signIn(Role role, bool again = false)
    {
        const Json body = role == Role::Parent ? Json { { "account", "13800000001" }, { "password", "sample-parent" } }
                                               : Json { { "account", "13900000002" }, { "password", "sample-teacher" } };
        Json answer = m_school.loginAnswer(body, m_server.baseUrl());
        ASSERT_EQ(answer.value("result", 1), 0);
        UserInfo::sharedUserInfo()->parseUserInfo(answer);
        m_delegate->flags().isUserLogin = "yes";
        // The messaging stand-in signed in with the starting conversation, as a run has it.
        auto im = ImClient::shared();
        im->login(body["account"], body["password"], [](const Json&, const std::optional<ImError>&) {});
        ASSERT_TRUE(m_env.runUntil([&] { return im->isLoggedIn(); }));
        m_env.clock().setWallTime(kPictureTime);
        if (!again) {
            std::ifstream seed(SampleSchool::defaultFolder() / "chat.json");
            ASSERT_GT(SampleMessages::deliver(*im, Json::parse(seed), SampleSchool::defaultFolder()), 0);
            seedPhotoLibrary();
        }
        // The tab bar, as a sign-in shows it (with the refresh marks a login sets); the gallery's
        // navigation comes over it.
        m_delegate->loginDone("");
        m_env.runUntilIdle();
        m_gallery = std::make_unique<GalleryDriver>(m_delegate->window(), kScreenDeadline);
        m_navigation = m_gallery->navigation();
    }

    // The device's saved photos: the sample school's photos, an hour apart before the pictures' day
    // and time, so that the photo picker shows them in one order.
    void seedPhotoLibrary()
    {
        const auto roll = m_env.root() / "PhotoLibrary" / AssetsLibrary::savedPhotosName;
        std::filesystem::create_directories(roll);
        for (int photo = 1; photo <= 6; ++photo) {
            const std::string name = "photo" + std::to_string(photo) + ".jpg";
            std::filesystem::copy_file(SampleSchool::defaultFolder() / "pictures" / name, roll / name,
                std::filesystem::copy_options::overwrite_existing);
            const auto taken = std::chrono::sys_seconds(std::chrono::seconds(static_cast<long long>(kPictureTime) - (7 - photo) * 3600));
            std::filesystem::last_write_time(roll / name, std::chrono::file_clock::from_sys(taken));
        }
    }

    // Opens the screen, and reports why it did not show its filled state (empty when it did).
    std::string openFilled(const std::string& className, const ScreenGallery::Row& row, Role role)
    {
        m_server.clearUnscripted();
        m_env.clock().setWallTime(kPictureTime);
        const int filledFor = row.shows & (ScreenGallery::FilledForParent | ScreenGallery::FilledForTeacher);
        const bool expectFilled = !(row.shows & ScreenGallery::EmptyByDesign)
            && (!filledFor || (filledFor & (role == Role::Parent ? ScreenGallery::FilledForParent : ScreenGallery::FilledForTeacher)));
        auto shot = m_gallery->open(className, ScreenArgs(row.args), expectFilled);
        // A hostile answer may withhold what leads to a second state (the tab it lists): the
        // screen must then only stand.
        if (m_hostile && !row.touches.empty() && shot.problem.starts_with("its state was not reached"))
            shot.problem.clear();
        std::string problem = shot.problem;
        // A hostile answer names pictures and pages the school does not have ("1", "x"): asking for
        // them is no fault.
        if (expectFilled && !m_hostile && !m_server.unscriptedTargets().empty()) {
            problem = "the sample school has no answer for";
            for (const auto& target : m_server.unscriptedTargets())
                problem += " \"" + target + "\"";
        }
        if (shot.screen && m_pictures && shot.problem.empty()) {
            holdToKeptPicture(className, role);
            if (const auto unseen = unseenControls(className); problem.empty() && !unseen.empty())
                problem = GalleryDriver::unseenControlsProblem(unseen);
        }
        // A second state of a screen ("<ClassName>+<state>") shows the lists of its first, whose rows
        // are tapped on that screen's own row.
        if (shot.screen && m_tapRows && problem.empty() && className.find('+') == std::string::npos)
            problem = tapEveryRowInSight(shot.screen);
        if (shot.screen)
            layOutAndDraw(problem);
        shot.screen.reset();
        m_gallery->close();
        // Every picture it asked for, as it opened and at each width, is shipped. A hostile answer
        // names pictures the app does not have ("1", "x"): asking for them is no fault.
        std::vector<std::string> missing = shot.missingPictures;
        for (auto& name : TestEnvironment::picturesNotShipped())
            missing.push_back(std::move(name));
        ImageResources::clearMissingNames();
        std::erase_if(missing, [](const std::string& name) { return TestEnvironment::picturesMissingOnPurpose().count(name) > 0; });
        if (!m_hostile && problem.empty() && !missing.empty()) {
            std::sort(missing.begin(), missing.end());
            missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
            problem = GalleryDriver::missingPicturesProblem(missing);
        }
        return problem;
    }

    // The controls of the window that cannot be seen, but for those that are deliberately invisible.
    std::vector<std::string> unseenControls(const std::string& className) const
    {
        auto unseen = GalleryDriver::unseenControls(*m_delegate->window());
        std::erase_if(unseen, [&](const std::string& control) {
            return std::any_of(invisibleOnPurpose().begin(), invisibleOnPurpose().end(), [&](const InvisibleOnPurpose& known) {
                return className == known.className && control.starts_with(known.control);
            });
        });
        return unseen;
    }

    // Records the window as the screen's kept picture, or compares it with the one kept.
    void holdToKeptPicture(const std::string& className, Role role)
    {
        auto now = GalleryDriver::renderMasked(*m_delegate->window(), 1);
        const std::filesystem::path file = keptFolder() / roleName(role) / (className + ".png");
        if (recording()) {
            if (!GalleryPictures::write(now, file))
                m_pictureFailures << "  " << className << ": its kept picture could not be written to " << file << "\n";
            else
                ++m_recorded;
            return;
        }
        auto comparison = GalleryPictures::compare(GalleryPictures::read(file), now);
        if (comparison.same)
            return;
        const std::filesystem::path out = differenceFolder() / roleName(role);
        if (comparison.difference)
            GalleryPictures::write(comparison.difference, out / (className + ".png"));
        GalleryPictures::write(now, out / (className + ".now.png"));
        m_pictureFailures << "  " << className << ": " << comparison.why << "\n";
    }

    // Taps each row of each list in sight once, through the window, so that a record of the wrong
    // shape is touched and not only drawn; what a tap opens is closed again before the next. Says
    // which tap ended the app, if one did.
    std::string tapEveryRowInSight(const std::shared_ptr<ViewController>& screen)
    {
        auto window = m_delegate->window();
        auto inSight = [&](const View& view) {
            const Rect frame = view.convertRect(view.bounds(), window.get()).intersection(window->bounds());
            return frame.size.width > 1 && frame.size.height > 1 && view.alpha() > 0;
        };
        const auto lists = MainRoadDriver::findViews(screen->view(), [&](const View& view) {
            return (dynamic_cast<const TableView*>(&view) || dynamic_cast<const CollectionView*>(&view)) && inSight(view);
        });
        for (const auto& list : lists) {
            auto* table = dynamic_cast<TableView*>(list.get());
            auto* collection = dynamic_cast<CollectionView*>(list.get());
            const std::vector<IndexPath> rows = table ? table->indexPathsForVisibleRows() : collection->indexPathsForVisibleItems();
            for (const IndexPath& path : rows) {
                // Back on the screen after the last tap, or nothing more to tap.
                if (!GalleryDriver::otherScreenShown(*window, screen).empty() || !list->window())
                    return {};
                std::shared_ptr<View> cell = table ? std::static_pointer_cast<View>(table->cellForRowAtIndexPath(path))
                                                   : std::static_pointer_cast<View>(collection->cellForItemAtIndexPath(path));
                if (!cell || !inSight(*cell))
                    continue;
                try {
                    window->tapAt(cell->convertRect(cell->bounds(), window.get()).intersection(window->bounds()).center());
                    m_env.runUntilIdle();
                    backTo(screen);
                } catch (const std::exception& error) {
                    // In the program nothing catches it: the app ends.
                    return "a tap on row " + std::to_string(path.row) + " of section " + std::to_string(path.section) + " of its "
                        + ViewTreeDump::className(*list) + " ended the app: " + error.what();
                }
            }
        }
        return {};
    }

    // Closes what a tap opened over the screen: an alert, a screen presented or pushed after it.
    void backTo(const std::shared_ptr<ViewController>& screen)
    {
        AlertView::dismissAll();
        if (screen->presentedViewController())
            screen->dismissViewController(false);
        if (auto navigation = screen->navigationController(); navigation && navigation->topViewController() != screen)
            navigation->popToViewController(screen, false);
        m_env.runUntilIdle();
    }

    // Lays the window out at each width and draws it; a view without a size is no fault.
    void layOutAndDraw(std::string& problem)
    {
        auto window = m_delegate->window();
        for (Size size : { Size { 320, 568 }, Size { 375, 667 }, Size { 414, 736 } }) {
            Screen::main().setSize(size);
            window->setFrame({ 0, 0, size.width, size.height });
            m_navigation->view()->setFrame({ 0, 0, size.width, size.height });
            window->layoutIfNeeded();
            m_env.runUntilIdle();
            if (!ViewRenderer::render(*window, 1) && problem.empty())
                problem = "it could not be drawn " + std::to_string(static_cast<int>(size.width)) + " points wide";
        }
        Screen::main().setSize({ 375, 667 });
        window->setFrame({ 0, 0, 375, 667 });
        m_navigation->view()->setFrame({ 0, 0, 375, 667 });
        window->layoutIfNeeded();
    }

    // Opens the screen with these arguments and pops it again; it must not end the app.
    void openAndPop(const std::string& className, const Json& args)
    {
        auto shot = m_gallery->open(className, ScreenArgs(args), false);
        shot.screen.reset();
        m_gallery->close();
        // Wrong arguments may name pictures the app does not have: asking for them is no fault.
        ImageResources::clearMissingNames();
    }

    void walkFilled(Role role)
    {
        if (m_pictures && recording() && underCi())
            FAIL() << "VORLO_RECORD_GALLERY=1 under CI: the kept pictures are recorded by scripts/record-gallery on a developer's machine, "
                      "never in CI; nothing was recorded or compared";
        signIn(role);
        walkScreens(role);
    }

    // The hostile walks: seed 0 is the fixed layout, every other seed scatters the wrong values at
    // places of its own. One sign-in serves all of them. VORLO_HOSTILE_SEEDS asks for more (or fewer)
    // than the count that keeps the whole CI run inside its time.
    static constexpr std::uint64_t kHostileSeeds = 3;
    static std::uint64_t hostileSeeds()
    {
        const char* asked = std::getenv("VORLO_HOSTILE_SEEDS");
        const long long count = asked ? std::atoll(asked) : 0;
        return count > 0 ? static_cast<std::uint64_t>(count) : kHostileSeeds;
    }
    void walkHostile(Role role)
    {
        m_hostile = true;
        m_school.setHostile(true);
        m_school.install(m_server);
        signIn(role);
        const std::uint64_t seeds = hostileSeeds();
        for (std::uint64_t seed = 0; seed < seeds; ++seed) {
            SCOPED_TRACE("hostile seed " + std::to_string(seed));
            m_school.setHostile(true, seed);
            m_school.install(m_server);
            // Once per screen, on the layout whose wrong values come first, so in sight.
            m_tapRows = seed == 0;
            walkScreens(role);
        }
    }

    // Opens every row's screen in turn as `role`, signed in already.
    void walkScreens(Role role)
    {
        std::ostringstream failures;
        const auto& seams = AppSeams::shared();
        std::error_code error;
        if (m_pictures && recording()) {
            // Recorded anew: the pictures of screens that have gone go too.
            for (const auto& file : std::filesystem::directory_iterator(keptFolder() / roleName(role), error))
                if (file.path().extension() == ".png")
                    std::filesystem::remove(file.path(), error);
        }
        if (m_pictures)
            std::filesystem::remove_all(differenceFolder() / roleName(role), error);
        for (const auto& className : rowNames()) {
            // A fault the guard catches names the screen it came from.
            SCOPED_TRACE(className);
            const ScreenGallery::Row* row = seams.gallery.row(className);
            std::string problem;
            try {
                problem = openFilled(className, *row, role);
            } catch (const std::exception& error) {
                // In the program nothing catches it: the app ends.
                problem = std::string("it ended the app: ") + error.what();
                m_gallery->close();
            }
            if (!problem.empty())
                failures << "  " << className << " (" << row->folder << "/): " << problem << "\n";
        }
        EXPECT_TRUE(failures.str().empty()) << "screens that did not show their filled state as the " << roleName(role) << ":\n"
                                            << failures.str();
        EXPECT_TRUE(m_pictureFailures.str().empty())
            << "screens that do not look as their kept picture (tests/gallery/" << roleName(role) << "/) as the " << roleName(role)
            << "; their difference and new pictures are in " << (differenceFolder() / roleName(role)).string()
            << " (re-record with scripts/record-gallery when the change is meant):\n"
            << m_pictureFailures.str();
        if (m_pictures && recording())
            GTEST_SKIP() << "recorded " << m_recorded << " pictures in " << (keptFolder() / roleName(role)).string()
                         << " and compared with nothing: run again without VORLO_RECORD_GALLERY to compare";
    }

    // The class names of the table's rows, in name order.
    static std::vector<std::string> rowNames()
    {
        std::vector<std::string> names;
        for (const auto& row : AppSeams::shared().gallery.rows())
            names.push_back(row.className);
        std::sort(names.begin(), names.end());
        return names;
    }

    TestEnvironment m_env;
    FakeSchoolServer& m_server = baseUrlServer();
    SampleSchool m_school;
    std::optional<LaunchedApp> m_app;
    std::shared_ptr<AppDelegate> m_delegate;
    std::shared_ptr<NavigationController> m_navigation;
    std::unique_ptr<GalleryDriver> m_gallery;
    bool m_hostile { false };
    // Whether the walk taps the rows in sight of each screen's lists.
    bool m_tapRows { false };
    // Whether the filled walk holds each screen to its kept picture.
    bool m_pictures { false };
    std::ostringstream m_pictureFailures;
    // Kept pictures written by a recording walk.
    int m_recorded { 0 };
};

// The same keys, each of another type: a text for a number (a number for anything else), null, or
// an empty object.
Json withWrongTypes(const Json& args, int kind)
{
    Json wrong = Json::object();
    for (const auto& [key, value] : args.items()) {
        if (kind == 0)
            wrong[key] = value.is_number() ? Json("不是数字") : Json(12345);
        else if (kind == 1)
            wrong[key] = nullptr;
        else
            wrong[key] = Json::object();
    }
    return wrong;
}

// The registered screens with no gallery row, each with the line to add.
std::string missingRows()
{
    const auto& seams = AppSeams::shared();
    std::ostringstream missing;
    for (const auto& className : seams.screens.names()) {
        if (!seams.gallery.row(className))
            missing << "  " << className << ": add beside its registration, in its folder's install function:\n"
                    << "      seams.gallery.add(\"" << className << "\", { /* sample arguments that show it filled */ });\n";
    }
    return missing.str();
}

TEST_F(GalleryTest, EveryRegisteredScreenHasARow)
{
    signIn(Role::Parent);
    const auto& seams = AppSeams::shared();
    const std::string missing = missingRows();
    EXPECT_TRUE(missing.empty()) << "registered screens with no gallery row:\n" << missing;
    EXPECT_GT(seams.gallery.rows().size(), 30u);
    for (const auto& row : seams.gallery.rows()) {
        EXPECT_TRUE(seams.screens.has(row.className) || row.make)
            << "the gallery row " << row.className << " names no registered screen and says not how to make it";
        EXPECT_FALSE(row.folder.empty()) << row.className;
    }
    EXPECT_EQ(seams.gallery.row("AlbumListViewController")->folder, "albums");

    // A screen registered later without its row is named with the line to add.
    AppSeams::shared().screens.registerScreen("NewlyAddedViewController", [](const ScreenArgs&) { return std::make_shared<ViewController>(); });
    EXPECT_NE(missingRows().find("NewlyAddedViewController: add beside its registration, in its folder's install function:\n"
                                 "      seams.gallery.add(\"NewlyAddedViewController\", { /* sample arguments that show it filled */ });"),
        std::string::npos)
        << missingRows();
}

TEST_F(GalleryTest, EveryScreenShowsItsSampleAnswersAsTheParent)
{
    m_pictures = true;
    walkFilled(Role::Parent);
}

TEST_F(GalleryTest, EveryScreenShowsItsSampleAnswersAsTheTeacher)
{
    m_pictures = true;
    walkFilled(Role::Teacher);
}

// Every list of every answer holds elements of each wrong type beside its good records (for each
// seed, at places of its own), and copies of its first record with every field of each wrong type:
// each screen still shows its filled state (the good records), or its empty state where its row
// says so, and none ends the app, nor does a tap on each row in sight of its lists (on the layout
// that puts the wrong values first).
TEST_F(GalleryTest, EveryScreenShowsItsGoodRecordsAmongHostileOnesAsTheParent) { walkHostile(Role::Parent); }

TEST_F(GalleryTest, EveryScreenShowsItsGoodRecordsAmongHostileOnesAsTheTeacher) { walkHostile(Role::Teacher); }

TEST_F(GalleryTest, EveryScreenOpensWithNoArgumentsAndWithWrongTypes)
{
    signIn(Role::Parent);
    const auto& seams = AppSeams::shared();
    std::vector<std::string> names = rowNames();
    for (const auto& className : seams.screens.names()) {
        if (!seams.gallery.row(className))
            names.push_back(className);
    }
    for (const auto& className : names) {
        SCOPED_TRACE(className);
        openAndPop(className, Json::object());
        const ScreenGallery::Row* row = seams.gallery.row(className);
        if (!row || row->args.empty())
            continue;
        for (int kind = 0; kind < 3; ++kind)
            openAndPop(className, withWrongTypes(row->args, kind));
    }
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);
}

// Screen classes that are bases of others (or containers of screens), never shown alone: each has
// no row of its own.
const std::set<std::string>& screenBases()
{
    static const std::set<std::string> bases {
        // The app's screen bases and containers.
        "BaseViewController", "InteractionBaseViewController", "AnalyticsPageScreen", "BaseUINavigationController",
        // The publish and modify forms' bases.
        "PublishViewController", "PublishEditingViewController", "VLMediaFormViewController", "VLModifyViewController",
        "VLPublishViewController", "OlderPostPublishPage",
        // What the screens of one family share.
        "VorloNoticeBaseViewController", "IMBaseViewController", "SchoolPhotoBaseViewController", "ActivityWorkBaseViewController",
        "PayPasswordForm", "BindAddressViewController", "AttendanceCountingHost", "OlderPostListController", "RankListController",
        "CouponPagedScreen", "CouponCardsScreen", "DiscountCouponPage", "OrderDetailScreen", "OrderListScreen", "RecordListScreen",
    };
    return bases;
}

// The class declarations of a source text: each class's name, the names in its base list (template
// arguments too, as a form built on a template of its base names that base there) and whether it is
// a class template. Comments are skipped.
struct ClassDeclaration {
    std::vector<std::string> bases;
    bool isTemplate { false };
    std::string file;
};

std::string withoutComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, 2, "//") == 0) {
            at = text.find('\n', at);
            if (at == std::string::npos)
                break;
        } else if (text.compare(at, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", at + 2);
            if (end == std::string::npos)
                break;
            out += ' ';
            at = end + 2;
        } else {
            out += text[at++];
        }
    }
    return out;
}

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

void readDeclarations(const std::string& source, const std::string& file, std::map<std::string, ClassDeclaration>& declarations)
{
    const std::string text = withoutComments(source);
    auto skipSpace = [&](std::size_t at) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        return at;
    };
    auto identifierAt = [&](std::size_t at) {
        std::size_t end = at;
        while (end < text.size() && isIdentifierChar(text[end]))
            ++end;
        return text.substr(at, end - at);
    };
    for (const std::string keyword : { "class", "struct" }) {
        for (std::size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
            if ((at > 0 && isIdentifierChar(text[at - 1])) || !std::isspace(static_cast<unsigned char>(text[at + keyword.size()])))
                continue;
            std::size_t next = skipSpace(at + keyword.size());
            const std::string name = identifierAt(next);
            if (name.empty())
                continue;
            next = skipSpace(next + name.size());
            if (identifierAt(next) == "final")
                next = skipSpace(next + 5);
            if (next >= text.size() || text[next] != ':' || text.compare(next, 2, "::") == 0)
                continue;
            const std::size_t end = text.find_first_of("{;", next);
            if (end == std::string::npos || text[end] != '{')
                continue;
            ClassDeclaration declaration;
            declaration.file = file;
            for (std::size_t word = next + 1; word < end;) {
                if (!isIdentifierChar(text[word])) {
                    ++word;
                    continue;
                }
                const std::string base = identifierAt(word);
                word += base.size();
                static const std::set<std::string> notNames { "public", "protected", "private", "virtual", "std", "vorlo" };
                if (!notNames.count(base) && !std::isdigit(static_cast<unsigned char>(base[0])))
                    declaration.bases.push_back(base);
            }
            // "template<...> class Name": the text before the keyword ends with the parameter list.
            std::size_t before = at;
            while (before > 0 && std::isspace(static_cast<unsigned char>(text[before - 1])))
                --before;
            declaration.isTemplate = before > 0 && text[before - 1] == '>';
            declarations[name] = std::move(declaration);
        }
    }
}

// Every screen class of the app's folders (not the platform's, tests or benchmarks): a class that
// derives, through any chain of bases, from ViewController. The class graph is read from every
// header and source below the source tree, so a new folder or a new base is seen without a list.
std::map<std::string, std::string> screenClassesInSources()
{
    const std::filesystem::path root = TestEnvironment::sourceDir();
    static const std::set<std::string> notAppFolders { "platform", "tests", "bench", "build", "resources", "scripts", "cmake" };
    std::map<std::string, ClassDeclaration> declarations;
    std::set<std::string> appFiles;
    std::error_code error;
    for (auto item = std::filesystem::recursive_directory_iterator(root, std::filesystem::directory_options::skip_permission_denied, error);
         item != std::filesystem::recursive_directory_iterator(); item.increment(error)) {
        const std::filesystem::path relative = item->path().lexically_relative(root);
        const std::string top = relative.begin()->string();
        if (item->is_directory() && (top.starts_with(".") || top.starts_with("build") || top == "tests" || top == "bench")) {
            if (relative == *relative.begin())
                item.disable_recursion_pending();
            continue;
        }
        const std::string extension = item->path().extension().string();
        if (!item->is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        std::ifstream in(item->path());
        std::stringstream text;
        text << in.rdbuf();
        readDeclarations(text.str(), relative.string(), declarations);
        if (!notAppFolders.count(top) && relative.has_parent_path())
            appFiles.insert(relative.string());
    }
    std::map<std::string, bool> known;
    std::function<bool(const std::string&, int)> isScreen = [&](const std::string& name, int depth) {
        if (name == "ViewController")
            return true;
        if (auto found = known.find(name); found != known.end())
            return found->second;
        auto declaration = declarations.find(name);
        bool screen = false;
        if (declaration != declarations.end() && depth < 32) {
            for (const auto& base : declaration->second.bases)
                if (base != name && isScreen(base, depth + 1)) {
                    screen = true;
                    break;
                }
        }
        known[name] = screen;
        return screen;
    };
    std::map<std::string, std::string> screens;
    for (const auto& [name, declaration] : declarations) {
        if (appFiles.count(declaration.file) && isScreen(name, 0))
            screens[name] = declaration.isTemplate ? std::string() : declaration.file;
    }
    return screens;
}

// Every screen class of the app's sources has a row (a class template, or a base listed above, has
// none), so none is left out of the gallery and its pictures.
TEST_F(GalleryTest, EveryScreenClassOfTheSourcesHasARow)
{
    signIn(Role::Parent);
    const auto& seams = AppSeams::shared();
    const auto screens = screenClassesInSources();
    // The reading itself: screens of each kind of declaration are found.
    for (const char* known : { "AlbumListViewController", "VLSubmitCourseViewController", "BaseViewController", "ChatViewController" })
        EXPECT_TRUE(screens.count(known)) << known << " was not found as a screen class in the sources";
    EXPECT_FALSE(screens.count("ViewController")) << "the platform's classes are not the app's screens";
    std::ostringstream missing;
    for (const auto& [name, file] : screens) {
        if (file.empty() || screenBases().count(name) || seams.gallery.row(name))
            continue;
        missing << "  " << name << " (" << file << "): add to its folder's install function\n"
                << "      seams.gallery.add(\"" << name << "\", { /* sample arguments */ });   // registered\n"
                << "      seams.gallery.addMade(\"" << name << "\", [](const ScreenArgs& args) { /* make it */ }, { /* sample arguments */ });\n"
                << "    or, when it is a base of other screens and never shown alone, list it in screenBases() of this test.\n";
    }
    EXPECT_TRUE(missing.str().empty()) << "screen classes with no gallery row:\n" << missing.str();
    for (const auto& base : screenBases()) {
        EXPECT_TRUE(screens.count(base)) << base << " is listed as a screen base but is no screen class of the sources";
        EXPECT_FALSE(seams.gallery.row(base)) << base << " is listed as a screen base but has a row";
    }
}

// A screen that shows another in its place, or switches the tab bar beneath, is named; the tab comes
// back after it.
class PresentsAnotherOnAppearing : public ViewController {
public:
    void viewDidAppear(bool animated) override
    {
        ViewController::viewDidAppear(animated);
        presentViewController(std::make_shared<ViewController>(), false);
    }
};

class SelectsTheLastTab : public ViewController {
public:
    void viewDidAppear(bool animated) override
    {
        ViewController::viewDidAppear(animated);
        auto tabs = std::dynamic_pointer_cast<TabBarController>(AppDelegate::shared()->window()->rootViewController());
        if (tabs)
            tabs->setSelectedIndex(tabs->viewControllers().size() - 1);
    }
};

TEST_F(GalleryTest, AScreenShownInPlaceOfTheOneOpenedIsNamedAndTheTabComesBack)
{
    signIn(Role::Parent);
    auto& seams = AppSeams::shared();
    auto tabs = std::dynamic_pointer_cast<TabBarController>(m_delegate->window()->rootViewController());
    ASSERT_TRUE(tabs);
    tabs->setSelectedIndex(1);
    m_env.runUntilIdle();
    m_gallery.reset();
    m_gallery = std::make_unique<GalleryDriver>(m_delegate->window(), kScreenDeadline);
    seams.gallery.addMade("PresentsAnotherOnAppearing", [](const ScreenArgs&) { return std::make_shared<PresentsAnotherOnAppearing>(); },
        Json::object(), ScreenGallery::EmptyByDesign);
    seams.gallery.addMade("SelectsTheLastTab", [](const ScreenArgs&) { return std::make_shared<SelectsTheLastTab>(); }, Json::object(),
        ScreenGallery::EmptyByDesign);
    seams.gallery.addMade("MadeAsAnother", [](const ScreenArgs&) { return std::make_shared<ViewController>(); }, Json::object(),
        ScreenGallery::EmptyByDesign);
    struct Case {
        const char* className;
        const char* problem;
    };
    for (const Case& c : { Case { "PresentsAnotherOnAppearing", "the window shows ViewController instead" },
             Case { "MadeAsAnother", "its row made a ViewController" }, Case { "VLMyAlbumViewController", "" } }) {
        auto shot = m_gallery->open(c.className, ScreenArgs(seams.gallery.row(c.className)->args), false);
        EXPECT_EQ(shot.problem, c.problem) << c.className;
        shot.screen.reset();
        m_gallery->close();
        EXPECT_EQ(GalleryDriver::shownScreen(*m_delegate->window()), m_gallery->navigation()->topViewController()) << c.className;
    }
    // The gallery's navigation is presented over the tab bar: a screen that switches the tab bar
    // beneath still shows; the tab is the one it was before.
    auto shot = m_gallery->open("SelectsTheLastTab", ScreenArgs(), false);
    EXPECT_EQ(shot.problem, "");
    EXPECT_EQ(tabs->selectedIndex(), tabs->viewControllers().size() - 1);
    shot.screen.reset();
    m_gallery->close();
    EXPECT_EQ(tabs->selectedIndex(), std::optional<std::size_t>(1));
}

// A page of some rows of text, or of none: a list with no rows, or a page of one colour, is no
// filled screen although nothing went wrong.
class RowsPage : public ViewController, public TableViewDataSource {
public:
    RowsPage(int rows, bool withList)
        : m_rows(rows)
        , m_withList(withList)
    {
    }
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(Color::rgb(239, 239, 244));
        if (!m_withList)
            return;
        m_table = std::make_shared<TableView>(view()->bounds());
        m_table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
        view()->addSubview(m_table);
    }
    int numberOfRowsInSection(TableView&, int) override { return m_rows; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& indexPath) override
    {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("第 " + std::to_string(indexPath.row + 1) + " 行：小一班的春天");
        return cell;
    }

private:
    int m_rows;
    bool m_withList;
    std::shared_ptr<TableView> m_table;
};

// Two tabs over a list: the second tab, touched, lists more rows.
class TwoTabsPage : public RowsPage {
public:
    TwoTabsPage()
        : RowsPage(3, true)
    {
    }
    void viewDidLoad() override
    {
        RowsPage::viewDidLoad();
        for (const auto& [title, x] : { std::pair { "第一页", 0.0 }, std::pair { "第二页", 160.0 } }) {
            auto tab = std::make_shared<Button>(ButtonType::Custom, Rect { x, 0, 160, 40 });
            tab->setTitle(title, ControlState::Normal);
            tab->setTitleColor(Color::black(), ControlState::Normal);
            const bool second = x > 0;
            tab->addTarget([this, second](Control&) { secondShown = second; }, ControlEvent::TouchUpInside);
            view()->addSubview(tab);
        }
    }
    bool secondShown { false };
};

TEST_F(GalleryTest, AStateRowIsReachedByTouchingThroughTheWindowOrNamedWhenItCannotBe)
{
    signIn(Role::Parent);
    auto& seams = AppSeams::shared();
    const auto make = [](const ScreenArgs&) { return std::make_shared<TwoTabsPage>(); };
    seams.gallery.addState("TwoTabsPage+second", make, { ScreenGallery::touchText("第二页") });
    seams.gallery.addState("TwoTabsPage+third", make, { ScreenGallery::touchText("第三页") });
    auto second = m_gallery->open("TwoTabsPage+second", ScreenArgs(), true);
    EXPECT_EQ(second.problem, "");
    auto page = std::dynamic_pointer_cast<TwoTabsPage>(second.screen);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->secondShown);
    second.screen.reset();
    page.reset();
    m_gallery->close();
    // Nothing to touch: named where the state ought to show, no fault where it need not.
    for (const bool expectFilled : { true, false }) {
        auto third = m_gallery->open("TwoTabsPage+third", ScreenArgs(), expectFilled);
        EXPECT_EQ(third.problem.starts_with("its state was not reached"), expectFilled) << third.problem;
        third.screen.reset();
        m_gallery->close();
    }
}

TEST_F(GalleryTest, AFilledRowThatShowsABlankPageOrAnEmptyListIsNamed)
{
    signIn(Role::Parent);
    auto& seams = AppSeams::shared();
    seams.gallery.addMade("RowsPage+ten", [](const ScreenArgs&) { return std::make_shared<RowsPage>(10, true); });
    seams.gallery.addMade("RowsPage+none", [](const ScreenArgs&) { return std::make_shared<RowsPage>(0, true); });
    seams.gallery.addMade("RowsPage+grey", [](const ScreenArgs&) { return std::make_shared<RowsPage>(0, false); });
    struct Case {
        const char* className;
        const char* problem;  // how the problem begins
    };
    for (const Case& c : { Case { "RowsPage+ten", "" }, Case { "RowsPage+none", "its table (TableView at 0," },
             Case { "RowsPage+grey", "its page below the title bar is almost all one colour (" } }) {
        auto shot = m_gallery->open(c.className, ScreenArgs(), true);
        EXPECT_EQ(shot.problem.substr(0, std::string(c.problem).size()), c.problem) << c.className << ": " << shot.problem;
        EXPECT_EQ(shot.problem.empty(), !*c.problem) << c.className;
        if (std::string(c.className) == "RowsPage+none")
            EXPECT_NE(shot.problem.find(") shows no rows"), std::string::npos) << shot.problem;
        if (std::string(c.className) == "RowsPage+grey")
            EXPECT_NE(shot.problem.find("% #efeff4)"), std::string::npos) << shot.problem;
        shot.screen.reset();
        m_gallery->close();
    }
    // A row that says its screen is empty by design is not held to it.
    seams.gallery.addMade("RowsPage+form", [](const ScreenArgs&) { return std::make_shared<RowsPage>(0, false); }, Json::object(),
        ScreenGallery::EmptyByDesign);
    auto form = m_gallery->open("RowsPage+form", ScreenArgs(), false);
    EXPECT_EQ(form.problem, "");
    form.screen.reset();
    m_gallery->close();
}

// A page of controls on white: some a person sees, some drawn as nothing or white on white, and
// one that asks for a picture nobody ships.
class ControlsPage : public ViewController {
public:
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        // The gallery's own navigation would put its back button in the bar: the page stands alone.
        navigationItem().setHidesBackButton(true);
        view()->setBackgroundColor(Color::whiteColor());
        auto titled = [&](const Rect& frame, const char* title, const Color& colour) {
            auto button = std::make_shared<Button>(ButtonType::Custom, frame);
            button->setTitle(title, ControlState::Normal);
            button->setTitleColor(colour, ControlState::Normal);
            view()->addSubview(button);
            return button;
        };
        titled({ 20, 100, 80, 30 }, "发布", Color::black());
        titled({ 120, 100, 80, 30 }, "白字", Color::whiteColor());
        auto ring = std::make_shared<Button>(ButtonType::Custom, Rect { 20, 150, 22, 22 });
        ring->setBackgroundImage(Image::imageNamed("choose_01"), ControlState::Normal);
        view()->addSubview(ring);
        titled({ 120, 150, 80, 30 }, "藏起", Color::black())->setHidden(true);
        // A button outside its clipping box does not show, so it is not in sight.
        auto box = std::make_shared<View>(Rect { 20, 200, 100, 40 });
        box->setClipsToBounds(true);
        view()->addSubview(box);
        auto clipped = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 60, 80, 30 });
        box->addSubview(clipped);
        auto nothing = std::make_shared<ImageView>(Rect { 20, 260, 30, 30 });
        nothing->setImage(Image::imageNamed("gallery-test-picture-nobody-ships"));
        view()->addSubview(nothing);
    }
};

TEST_F(GalleryTest, AControlThatDoesNotStandOutAndAPictureNotShippedAreNamed)
{
    signIn(Role::Parent);
    AppSeams::shared().gallery.addMade("ControlsPage", [](const ScreenArgs&) { return std::make_shared<ControlsPage>(); }, Json::object(),
        ScreenGallery::EmptyByDesign);
    auto shot = m_gallery->open("ControlsPage", ScreenArgs(), false);
    EXPECT_EQ(shot.problem, "");
    EXPECT_EQ(shot.missingPictures, std::vector<std::string> { "gallery-test-picture-nobody-ships" });
    // Of the page's controls in sight, only the white title on white is unseen.
    const auto unseen = GalleryDriver::unseenControls(*m_delegate->window());
    ASSERT_EQ(unseen.size(), 1u) << ::testing::PrintToString(unseen);
    EXPECT_TRUE(unseen[0].starts_with("Button at 120,")) << unseen[0];
    EXPECT_TRUE(unseen[0].ends_with(" 80x30 titled \"白字\"")) << unseen[0];
    shot.screen.reset();
    m_gallery->close();
    EXPECT_EQ(GalleryDriver::missingPicturesProblem(shot.missingPictures),
        "it asks for pictures that are not in resources/images: \"gallery-test-picture-nobody-ships\"");
}

// The monkey: from each screen of the table, opened as its row opens it (the signed-in tab bar is
// one of them), a seeded walk of a person's hands, as the parent and as the teacher, on the sample
// school's good answers and on its hostile ones. No event may end the app. A failure names the seed,
// the screen and the last events, and the command that replays them (scripts/monkey SEED [EVENTS]).
// The table is walked in parts, one ctest entry each, so that the parts run side by side.
class MonkeyWalk : public GalleryTest {
protected:
    // What CI walks: the seed, and events per screen that keep the walks inside CI's time.
    static constexpr std::uint64_t kSeed = 1;
    static constexpr int kEvents = 80;
    static constexpr int kParts = 2;
    static constexpr int kOpenings = 4;

    void walkMonkey(Role role, bool hostile, int part)
    {
        const std::uint64_t seed = monkeySeed(kSeed);
        const int events = monkeyEvents(kEvents);
        if (hostile) {
            // The seed places the wrong values too.
            m_hostile = true;
            m_school.setHostile(true, seed);
            m_school.install(m_server);
        }
        signIn(role);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        Monkey monkey(m_delegate->window(), seed);
        monkey.setReplay("scripts/monkey " + std::to_string(seed) + " " + std::to_string(events) + " --gtest_filter=" + test->test_suite_name()
            + "." + test->name());
        std::ostringstream failures;
        const auto names = rowNames();
        int screens = 0;
        int sent = 0;
        for (std::size_t index = part; index < names.size(); index += kParts) {
            const std::string& className = names[index];
            const ScreenGallery::Row* row = AppSeams::shared().gallery.row(className);
            try {
                // A walk that goes back past the screen opens it again for the events left, a few
                // times, each opening with events of its own.
                for (int opening = 0, left = events; opening < kOpenings && left > 0; ++opening) {
                    auto shot = m_gallery->open(className, ScreenArgs(row->args), false);
                    const auto root = m_navigation->viewControllers().front();
                    auto window = m_delegate->window();
                    const std::string walked = opening ? className + " (opened again " + std::to_string(opening) + ")" : className;
                    // Back on the gallery's own empty root, there is nothing more to touch.
                    if (!shot.screen)
                        break;
                    const bool ended = !monkey.walk(walked, left, [&] { return GalleryDriver::shownScreen(*window) == root; });
                    if (ended)
                        failures << monkey.report();
                    sent += monkey.eventsSent();
                    left -= std::max(1, monkey.eventsSent());
                    shot.screen.reset();
                    m_gallery->close();
                    if (ended || m_delegate->flags().isUserLogin != "yes")
                        break;
                }
                ++screens;
            } catch (const std::exception& error) {
                failures << className << ": opening or closing it ended the app: " << error.what() << "\n";
                m_gallery->close();
            }
            // A walk that signed out (the settings' 退出登录) signs in again for the screens after it.
            if (m_delegate->flags().isUserLogin != "yes") {
                m_gallery.reset();
                signIn(role, true);
                if (!m_gallery)
                    return;
            }
        }
        std::cout << "monkey: seed " << seed << ", " << sent << " events from " << screens << " screens as the " << roleName(role)
                  << (hostile ? " on hostile answers" : "") << std::endl;
        EXPECT_TRUE(failures.str().empty()) << "walks that ended the app as the " << roleName(role) << (hostile ? " on hostile answers" : "")
                                            << ":\n" << failures.str();
    }
};

using MonkeyParentFirstPart = MonkeyWalk;
using MonkeyParentSecondPart = MonkeyWalk;
using MonkeyTeacherFirstPart = MonkeyWalk;
using MonkeyTeacherSecondPart = MonkeyWalk;
using MonkeyHostileParentFirstPart = MonkeyWalk;
using MonkeyHostileParentSecondPart = MonkeyWalk;
using MonkeyHostileTeacherFirstPart = MonkeyWalk;
using MonkeyHostileTeacherSecondPart = MonkeyWalk;

TEST_F(MonkeyParentFirstPart, NoEventEndsTheApp) { walkMonkey(Role::Parent, false, 0); }
TEST_F(MonkeyParentSecondPart, NoEventEndsTheApp) { walkMonkey(Role::Parent, false, 1); }
TEST_F(MonkeyTeacherFirstPart, NoEventEndsTheApp) { walkMonkey(Role::Teacher, false, 0); }
TEST_F(MonkeyTeacherSecondPart, NoEventEndsTheApp) { walkMonkey(Role::Teacher, false, 1); }
TEST_F(MonkeyHostileParentFirstPart, NoEventEndsTheApp) { walkMonkey(Role::Parent, true, 0); }
TEST_F(MonkeyHostileParentSecondPart, NoEventEndsTheApp) { walkMonkey(Role::Parent, true, 1); }
TEST_F(MonkeyHostileTeacherFirstPart, NoEventEndsTheApp) { walkMonkey(Role::Teacher, true, 0); }
TEST_F(MonkeyHostileTeacherSecondPart, NoEventEndsTheApp) { walkMonkey(Role::Teacher, true, 1); }

}
}
