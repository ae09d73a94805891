/*
 * Checks how the add cell, the dialog content and the upload help page are built from named
 * layouts and a bundled page, and what comes back when those are not as expected. Screen width and
 * the builders registered at that moment decide the result, so the tests set both up before
 * building a view. LayoutOverride swaps one builder for the length of a scope. Several tests also
 * write a picture of what they built.
 */
#include "albums/list/AddAlbumView.h"
#include "albums/list/AlbumAddCell.h"
#include "albums/upload/VLUploadDescriptionViewController.h"
#include "core/shell/AppSeams.h"
#include "core/shell/FeatureInstall.h"
#include "tests/support/TestEnvironment.h"
#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/WebView.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

// Puts a layout builder in place for the test and the registered one back afterwards.
class LayoutOverride {
public:
    LayoutOverride(std::string name, Nib::Builder builder)
        : m_name(std::move(name))
    {
        Nib::unregisterBuilder(m_name);
        Nib::registerBuilder(m_name, std::move(builder));
    }
    ~LayoutOverride()
    {
        Nib::unregisterBuilder(m_name);
        // Both views register again whichever name was replaced, because the object stores just
        // the name and not which view owns it.
        AlbumAddCell::registerLayouts();
        AddAlbumView::registerLayout();
    }
    // A copy would run the destructor too and end the override while the first object is still in
    // scope.
    LayoutOverride(const LayoutOverride&) = delete;
    LayoutOverride& operator=(const LayoutOverride&) = delete;

private:
    std::string m_name;
};

TEST(AlbumAddCellTest, TheLayoutFollowsTheScreenWidth)
{
    test::ScreenEnvironment env;
    AlbumAddCell::registerLayouts();
    struct Case {
        double width;
        const char* layout;
        Size item;
    };
    // The cases close in on 375 from both sides: 374 still gives album_item, 375 gives
    // album_item_6 and 376 already gives album_item_6p.
    for (const Case& c : std::vector<Case> { { 320, "album_item", { 145, 175 } }, { 374, "album_item", { 145, 175 } },
             { 375, "album_item_6", { 172, 200 } }, { 376, "album_item_6p", { 192, 220 } }, { 414, "album_item_6p", { 192, 220 } } }) {
        // initWithFrame gets no width, so the screen must be resized before the cell is built. The
        // 10 by 10 frame passed in has to lose to the layout's size.
        Screen::main().setSize({ c.width, 736 });
        EXPECT_EQ(AlbumAddCell::layoutName(c.width), c.layout) << c.width;
        auto cell = AlbumAddCell::initWithFrame({ 0, 0, 10, 10 });
        ASSERT_TRUE(cell) << c.width;
        ASSERT_TRUE(cell->addBtn) << c.width;
        EXPECT_EQ(cell->frame().size, c.item) << c.width;
        EXPECT_EQ(cell->addBtn->superview(), cell->contentView());
    }
    Screen::main().setSize({ 375, 667 });
    ViewRenderer::writePng(*AlbumAddCell::initWithFrame({}), test::drawingPath("albumedit/album-add-cell.png"), 2);
}

TEST(AlbumAddCellTest, LayoutsWithoutTheCell)
{
    test::ScreenEnvironment env;
    AlbumAddCell::registerLayouts();
    struct Case {
        const char* what;
        std::function<Nib::Objects()> objects;
        bool cell;
        bool plain;
    };
    // The first object decides whether there is a cell at all: a plain view there gives null even
    // with an add cell behind it. With some other cell first, an add cell further on is used and
    // keeps its width of 99; without one the result takes the caller's 40.
    for (const Case& c : std::vector<Case> {
             { "empty", [] { return Nib::Objects {}; }, false, false },
             { "a plain view first", [] { return Nib::Objects { std::make_shared<View>(), std::make_shared<AlbumAddCell>() }; }, false, false },
             { "another cell only", [] { return Nib::Objects { std::make_shared<CollectionViewCell>() }; }, true, true },
             { "the add cell second", [] {
                  auto add = std::make_shared<AlbumAddCell>(Rect { 0, 0, 99, 99 });
                  return Nib::Objects { std::make_shared<CollectionViewCell>(), add };
              }, true, false },
         }) {
        // album_item_6 is the layout for a width of 375, so these cases depend on the screen
        // having it. Capturing c by reference works because the override ends with each pass.
        LayoutOverride layout("album_item_6", [&c](Responder*) { return c.objects(); });
        auto cell = AlbumAddCell::initWithFrame({ 0, 0, 40, 40 });
        EXPECT_EQ(static_cast<bool>(cell), c.cell) << c.what;
        if (!cell)
            continue;
        EXPECT_EQ(cell->frame().width(), c.plain ? 40 : 99) << c.what;
        EXPECT_FALSE(cell->addBtn) << c.what;
    }
}

TEST(AddAlbumViewTest, TheDialogContentTakesTheFrame)
{
    test::ScreenEnvironment env;
    AddAlbumView::registerLayout();
    auto content = AddAlbumView::initWithFrame({ 0, 0, 250, 130 });
    ASSERT_TRUE(content);
    ASSERT_TRUE(content->inputText);
    ASSERT_TRUE(content->addAlbumBtn);
    EXPECT_EQ(content->frame(), (Rect { 0, 0, 250, 130 }));
    EXPECT_EQ(content->inputText->superview(), content);
    EXPECT_TRUE(content->addAlbumBtn->frame().maxY() <= 130);
    // Another origin and size show that the whole frame comes from the caller, unlike the add
    // cell, whose size comes from its layout.
    EXPECT_EQ(AddAlbumView::initWithFrame({ 5, 6, 70, 80 })->frame(), (Rect { 5, 6, 70, 80 }));
    ViewRenderer::writePng(*content, test::drawingPath("albumedit/add-album-dialog.png"), 2);

    {
        LayoutOverride empty(AddAlbumView::nibName, [](Responder*) { return Nib::Objects {}; });
        EXPECT_FALSE(AddAlbumView::initWithFrame({ 0, 0, 250, 130 }));
    }
    {
        LayoutOverride other(AddAlbumView::nibName, [](Responder*) { return Nib::Objects { std::make_shared<View>() }; });
        auto plain = AddAlbumView::initWithFrame({ 0, 0, 250, 130 });
        ASSERT_TRUE(plain);
        // A view of another type still yields dialog content, but without its controls, so
        // inputText can be null on a non-null result.
        EXPECT_FALSE(plain->inputText);
        EXPECT_EQ(plain->frame(), (Rect { 0, 0, 250, 130 }));
    }
}

TEST(UploadDescriptionTest, ThePageWithTheWidthScript)
{
    struct Case {
        double width;
        const char* pictureWidth;
    };
    // The expected picture width is the screen width less 20, as in 320 giving 300.
    for (const Case& c : std::vector<Case> { { 320, "300" }, { 375, "355" }, { 414, "394" } }) {
        test::ScreenEnvironment env({ c.width, 667 });
        installFeatures(AppSeams::shared());
        auto page = std::dynamic_pointer_cast<VLUploadDescriptionViewController>(
            AppSeams::shared().screens.make("VLUploadDescriptionViewController", ScreenArgs()));
        ASSERT_TRUE(page);
        auto navigation = std::make_shared<BaseUINavigationController>(std::make_shared<ViewController>());
        auto window = env.showWindow(navigation);
        navigation->pushViewController(page, false);
        env.runUntilIdle();
        EXPECT_EQ(page->titleLabel()->text(), "照片上传说明");
        ASSERT_TRUE(page->webView());
        EXPECT_EQ(page->webView()->frame(), (Rect { 0, 0, c.width, 647 }));
        const auto file = AtomicFile::read(Bundle::resourceDirectory() / "upload_description.html");
        ASSERT_TRUE(file);
        const std::string& html = page->webView()->loadedHTML();
        // The script is appended to the file's text, so the size check has to pass before the
        // string is cut at file->size().
        ASSERT_GT(html.size(), file->size());
        EXPECT_EQ(html.substr(0, file->size()), *file) << "the page as the app ships it";
        const std::string script = html.substr(file->size());
        EXPECT_NE(script.find("<script"), std::string::npos) << script;
        EXPECT_NE(script.find(c.pictureWidth), std::string::npos) << script;
        // The closing slash makes relative links in the page resolve inside the folder rather than
        // beside it.
        EXPECT_EQ(page->webView()->baseUrl(), "file://" + Bundle::resourceDirectory().string() + "/");
        if (c.width == 375)
            ViewRenderer::writePng(*window, test::drawingPath("albumedit/upload-help.png"), 2);
        // installFeatures filled the shared seams, so they are emptied before the next width
        // installs again.
        AppSeams::reset();
    }
}

TEST(UploadDescriptionTest, AMissingPageLeavesTheScreenBlank)
{
    test::ScreenEnvironment env;
    const auto folder = env.root() / "no-resources";
    std::filesystem::create_directories(folder);
    // The folder exists but holds no page, and the variable has to point there before the screen
    // is built and loads.
    setenv("VORLO_RESOURCES", folder.c_str(), 1);
    auto page = std::make_shared<VLUploadDescriptionViewController>();
    auto navigation = std::make_shared<BaseUINavigationController>(std::make_shared<ViewController>());
    auto window = env.showWindow(navigation);
    navigation->pushViewController(page, false);
    env.runUntilIdle();
    // The variable belongs to the whole process and would otherwise reach later tests.
    unsetenv("VORLO_RESOURCES");
    EXPECT_EQ(page->titleLabel()->text(), "照片上传说明");
    EXPECT_TRUE(page->webView()->loadedHTML().empty());
    EXPECT_TRUE(env.toasts.empty());
}

}
}
