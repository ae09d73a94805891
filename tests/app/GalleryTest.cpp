// The gallery's table walked in CI: every screen of the screen registry opens against the sample
// school with its row's sample arguments (as the parent and as the teacher), with no arguments and
// with a wrong type for each key, lays out at 320, 375 and 414 points wide, draws and is popped
// again; with its sample arguments it shows its filled state unless its row says otherwise. A
// registered screen without a row fails by name, saying what to add.
#include "app/drive/GalleryDriver.h"
#include "app/drive/SampleMessages.h"
#include "core/AppDelegate.h"
#include "core/AppSeams.h"
#include "core/UserInfo.h"
#include "platform/foundation/Settings.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/app/LaunchedApp.h"
#include "tests/support/BaseUrlServer.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/SampleSchool.h"
#include "tests/support/rtsp/RtspTestServer.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/BaseUINavigationController.h"
#include "widgets/SignedInUser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

namespace vorlo::test {
namespace {

enum class Role { Parent, Teacher };

// The live screen's camera: one local RTSP peer for the run, behind Digest authentication with a
// password that holds "@", as scripts/run starts it.
const std::string& sampleCameraUrl()
{
    static RtspTestServer* camera = new RtspTestServer(RtspTestServer::kDefaultPipeline, 0,
        { "--path", "/test", "--auth", "digest", "--user", "sample", "--password", "cam@gallery" });
    static const std::string url = camera->isRunning() ? "rtsp://sample:cam%40gallery@127.0.0.1:" + std::to_string(camera->port()) + "/test" : "";
    return url;
}

class GalleryTest : public ::testing::Test {
protected:
    GalleryTest()
    {
        // The sample school's data and its camera hours are of the real day.
        m_env.clock().setWallTime(static_cast<double>(std::time(nullptr)));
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
        Settings::reload();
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
        Settings::reload();
    }

    // Signed in as the role with the sample school's own login answer, on a navigation of our own.
    void signIn(Role role)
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
        std::ifstream seed(SampleSchool::defaultFolder() / "chat.json");
        ASSERT_GT(SampleMessages::deliver(*im, Json::parse(seed), SampleSchool::defaultFolder()), 0);
        m_navigation = std::make_shared<BaseUINavigationController>(std::make_shared<ViewController>());
        m_delegate->window()->setRootViewController(m_navigation);
        m_env.runUntilIdle();
        m_gallery = std::make_unique<GalleryDriver>(m_navigation, m_delegate->window());
    }

    // Opens the screen, and reports why it did not show its filled state (empty when it did).
    std::string openFilled(const std::string& className, const ScreenGallery::Row& row, Role role)
    {
        m_server.clearUnscripted();
        const int filledFor = row.shows & (ScreenGallery::FilledForParent | ScreenGallery::FilledForTeacher);
        const bool expectFilled = !(row.shows & ScreenGallery::EmptyByDesign)
            && (!filledFor || (filledFor & (role == Role::Parent ? ScreenGallery::FilledForParent : ScreenGallery::FilledForTeacher)));
        auto shot = m_gallery->open(className, ScreenArgs(row.args), expectFilled);
        std::string problem = shot.problem;
        // A hostile answer names pictures and pages the school does not have ("1", "x"): asking for
        // them is no fault.
        if (expectFilled && !m_hostile && !m_server.unscriptedTargets().empty()) {
            problem = "the sample school has no answer for";
            for (const auto& target : m_server.unscriptedTargets())
                problem += " \"" + target + "\"";
        }
        if (shot.screen)
            layOutAndDraw(problem);
        shot.screen.reset();
        m_gallery->close();
        return problem;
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
    }

    void walkFilled(Role role)
    {
        signIn(role);
        std::ostringstream failures;
        const auto& seams = AppSeams::shared();
        for (const auto& className : seams.screens.names()) {
            const ScreenGallery::Row* row = seams.gallery.row(className);
            if (!row)
                continue;   // named by EveryRegisteredScreenHasARow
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
        EXPECT_TRUE(failures.str().empty()) << "screens that did not show their filled state as the "
                                            << (role == Role::Parent ? "parent" : "teacher") << ":\n" << failures.str();
    }

    TestEnvironment m_env;
    FakeSchoolServer& m_server = baseUrlServer();
    SampleSchool m_school;
    std::optional<LaunchedApp> m_app;
    std::shared_ptr<AppDelegate> m_delegate;
    std::shared_ptr<NavigationController> m_navigation;
    std::unique_ptr<GalleryDriver> m_gallery;
    bool m_hostile { false };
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
        EXPECT_TRUE(seams.screens.has(row.className)) << "the gallery row " << row.className << " names no registered screen";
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

TEST_F(GalleryTest, EveryScreenShowsItsSampleAnswersAsTheParent) { walkFilled(Role::Parent); }

TEST_F(GalleryTest, EveryScreenShowsItsSampleAnswersAsTheTeacher) { walkFilled(Role::Teacher); }

// Every list of every answer holds elements of each wrong type beside its good records, and copies
// of its first record with every field of each wrong type: each screen still shows its filled state
// (the good records), or its empty state where its row says so, and none ends the app.
TEST_F(GalleryTest, EveryScreenShowsItsGoodRecordsAmongHostileOnesAsTheParent)
{
    m_hostile = true;
    m_school.setHostile(true);
    m_school.install(m_server);
    walkFilled(Role::Parent);
}

TEST_F(GalleryTest, EveryScreenShowsItsGoodRecordsAmongHostileOnesAsTheTeacher)
{
    m_hostile = true;
    m_school.setHostile(true);
    m_school.install(m_server);
    walkFilled(Role::Teacher);
}

TEST_F(GalleryTest, EveryScreenOpensWithNoArgumentsAndWithWrongTypes)
{
    signIn(Role::Parent);
    const auto& seams = AppSeams::shared();
    for (const auto& className : seams.screens.names()) {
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

}
}
