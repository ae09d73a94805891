// The information screens drawn with the sample school's articles, as a user sees them: the list,
// the article with its box and comments, and the share panel over it. The pictures go into the
// test's drawings folder (VORLO_DRAWINGS keeps them).
#include "tests/info/InfoFixture.h"
#include "tests/support/SampleSchool.h"

#include "app/drive/GalleryDriver.h"

#include "info/articles/InfoListCell.h"
#include "info/articles/VorloInfoDetailViewController.h"
#include "info/articles/VorloInfoViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"


namespace vorlo::test {
namespace {

// Walks from the list to an article, its comments and the share panel in one pass, and writes a
// picture at each stop. The constructor installs the sample answers and the picture folder before
// a screen is opened, since the screens load from them. Each drawing waits for the window to
// settle first, and the checks in between make sure that the walk is on the expected screen.
class InfoScreensDrawnTest : public InfoFixture {
protected:
    InfoScreensDrawnTest()
    {
        auto file = SampleSchool::readJson(SampleSchool::defaultFolder() / "info.json");
        EXPECT_TRUE(file);
        // An unreadable file is recorded as a failure above; the guard then keeps it from being
        // dereferenced.
        if (file)
            SampleSchool::installAnswerList(server, (*file)["answers"]);
        server.serveFolder("pictures/", SampleSchool::defaultFolder() / "pictures");
        show(std::make_shared<ViewController>());
    }
    void drawSettled(const std::string& name)
    {
        EXPECT_TRUE(env.runUntil([&] { return GalleryDriver::settled(window); }, seconds(30)));
        draw(name);
    }
};

TEST_F(InfoScreensDrawnTest, TheListTheArticleAndThePanelShowTheSampleArticles)
{
    auto list = std::dynamic_pointer_cast<VorloInfoViewController>(AppSeams::shared().screens.make("VorloInfoViewController"));
    navigation->pushViewController(list, false);
    ASSERT_TRUE(waitFor([&] { return list->infoGroupedArr().size() == 3; }));
    drawSettled("sample-list");
    EXPECT_TRUE(env.toasts.empty());

    auto first = std::dynamic_pointer_cast<InfoListCell>(list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(first);
    ASSERT_TRUE(fingerTap(*first->firstBtn));
    auto article = top<VorloInfoDetailViewController>();
    ASSERT_TRUE(article);
    EXPECT_EQ(article->infoId(), 601);
    // Scripts run in the web view get the fixed text 260, so what the screen takes from them is
    // the same in each run.
    article->infoWeb()->setScriptResponder([](const std::string&) { return std::string("260"); });
    ASSERT_TRUE(waitFor([&] { return !article->infoDetailDic().empty(); }));
    env.runUntilIdle();
    env.advanceBy(seconds(1));
    ASSERT_TRUE(waitFor([&] { return article->commentArr().size() == 3 && article->erWeiMaImage(); }));
    drawSettled("sample-article");
    // Content height less the visible height is the furthest offset, the bottom of the article.
    article->infoScrollView()->setContentOffset({ 0, article->infoScrollView()->contentSize().height - article->infoScrollView()->frame().height() });
    drawSettled("sample-article-comments");
    EXPECT_TRUE(env.toasts.empty());

    // Back to the top, so the panel is drawn over the article's beginning.
    article->infoScrollView()->setContentOffset({ 0, 0 });
    ASSERT_TRUE(fingerTap(*article->btnShare()));
    ASSERT_TRUE(waitFor([&] { return ShareView::instance()->view()->superview() != nullptr; }));
    drawSettled("sample-share");
}

}
}
