/*
 * Drives a school album's photo list against the fake server: paging by photo id, jumps to either
 * end, loading one month, changing the cover and taking over an edit. Each test sets the answers,
 * fires an action on the list or its month sheet, pumps the event loop until the pager is idle,
 * and then compares the request that was sent with the ids now loaded. The ids at both ends of the
 * list decide the next request and carry over from step to step, so the order of steps within a
 * test matters.
 */
#include "albums/photos/PhotoHeadView.h"
#include "albums/photos/SchoolPhotoCell.h"
#include "tests/albums/SchoolPhotoListFixture.h"
#include "tests/albums/UploadQueueTestSupport.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "widgets/popups/ActivityFloorView.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using test::photo;

class SchoolPhotoListPagingTest : public test::SchoolPhotoListFixture {
protected:
    // Needs at least one page request since the server's record was last cleared, since it takes
    // the last element.
    Json lastPageRequest() const { return server.requestsTo("POST", "app/album/pageById").back().json(); }
    // The ids of the loaded list, in order.
    std::vector<long long> loadedIds() const
    {
        std::vector<long long> ids;
        for (const Json& record : list->zoneContentTempArr())
            ids.push_back(json::integerValue(record, "id"));
        return ids;
    }
    // Sends through `action` and waits for the page answer.
    void page(const std::function<void()>& action)
    {
        // Counted before the action, so that an earlier request can't end the wait. Waiting for
        // the pager as well matters because a request reaches the server before its answer is in
        // the list.
        const std::size_t before = pages();
        action();
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(env.runUntil([&] { return pages() > before && !list->listPager().isLoading(); }, seconds(20)));
        // The condition is never true, so this pumps for the full 100 ms and lets a late toast or
        // an extra request show itself.
        env.runUntil([] { return false; }, milliseconds(100));
    }
    // The box object can outlive its showing, so being attached to a view is what counts.
    bool boxShown() const { return list->progress() && list->progress()->superview(); }
};

TEST_F(SchoolPhotoListPagingTest, PagingByIdAndTheJumps)
{
    open();
    Json first = server.requestsTo("POST", "app/album/pageById").at(0).json();
    // Nothing is loaded yet, so there is no photo to continue from: the request says islast 2, the
    // first page, and leaves photoId out.
    EXPECT_EQ(first["islast"], 2);
    EXPECT_FALSE(first.contains("photoId"));
    EXPECT_EQ(first["albumId"], "44");

    struct Step {
        const char* what;
        std::function<void()> action;
        Json answer;
        Json photoId; // null: "islast" is sent instead
        // Read as "type" when photoId is set, 2 for older and 1 for newer photos, and as "islast"
        // when it is null, 2 for the first page and 1 for the last.
        int typeOrLast;
        std::vector<long long> ids;
        long long firstId;
        long long lastId;
    };
    // The list starts as 9, 4, 7. Pulling up asks from the last one, 7, and appends 2; pulling
    // down asks from the first, 9, and puts 12 in front. Position decides and not size, since 4 is
    // smaller than 7 and yet is not the end. An empty answer changes neither the list nor its
    // marks, while both jumps replace everything.
    const std::vector<Step> steps {
        { "older", [&] { list->tableFooterLoad(); }, Json::array({ photo(2, "2016-04-01") }), 7, 2, { 9, 4, 7, 2 }, 9, 2 },
        { "newer", [&] { list->tableHeaderRefresh(); }, Json::array({ photo(12, "2016-05-04") }), 9, 1, { 12, 9, 4, 7, 2 }, 12, 2 },
        { "the end", [&] { list->tableFooterLoad(); }, Json::array(), 2, 2, { 12, 9, 4, 7, 2 }, 12, 2 },
        { "last page", [&] { list->selectPageId(-2); }, Json::array({ photo(1, "2016-03-01") }), nullptr, 1, { 1 }, 1, 1 },
        { "first page", [&] { list->selectPageId(-1); }, Json::array({ photo(9, "2016-05-03"), photo(4, "2016-05-03") }), nullptr, 2, { 9, 4 }, 9, 4 },
    };
    // Each step starts from the list the step before left, so steps can't be reordered or dropped
    // without changing the expected ids.
    for (const Step& s : steps) {
        answerPage(s.answer);
        // Only new toasts matter, so the count is compared. Even the step that reaches the end
        // must add none.
        const std::size_t toasts = env.toasts.size();
        page(s.action);
        const Json sent = lastPageRequest();
        if (s.photoId.is_null()) {
            EXPECT_FALSE(sent.contains("photoId")) << s.what;
            EXPECT_EQ(sent["islast"], s.typeOrLast) << s.what;
        } else {
            EXPECT_EQ(sent["photoId"], s.photoId) << s.what;
            EXPECT_EQ(sent["type"], s.typeOrLast) << s.what;
            EXPECT_FALSE(sent.contains("islast")) << s.what;
        }
        EXPECT_EQ(loadedIds(), s.ids) << s.what;
        EXPECT_EQ(list->firstPhotoId(), s.firstId) << s.what;
        EXPECT_EQ(list->lastPhotoId(), s.lastId) << s.what;
        EXPECT_EQ(env.toasts.size(), toasts) << s.what << ": no toast";
    }
    EXPECT_EQ(list->zoneContentArr().size(), 1u) << "one day after the first-page jump";

    // Another value sends nothing; a pull-up while one is under way sends nothing either (a
    // pull-down supersedes it: the paging table test has that race).
    const std::size_t before = pages();
    list->selectPageId(3);
    answerPage(Json::array());
    // The two pulls follow each other without pumping in between, so the first is still loading
    // when the second is made.
    list->tableFooterLoad();
    list->tableFooterLoad();
    ASSERT_TRUE(env.runUntil([&] { return pages() == before + 1 && !list->listPager().isLoading(); }, seconds(20)));
    // Gives a wrongly sent second request time to arrive before the count is checked again.
    env.runUntil([] { return false; }, milliseconds(200));
    EXPECT_EQ(pages(), before + 1);
}

TEST_F(SchoolPhotoListPagingTest, TheMonthButtonOpensTheSheetAndAMonthLoadsAlone)
{
    // Set before open() because the month button depends on this answer. Months come as one
    // comma-separated text for each year, and each year becomes a tab of the sheet, two here.
    server.answer("POST", "app/album/date", FakeSchoolServer::Answer::envelope({ { "result", 0 },
        { "resultInfo", { { "info", Json::array({ { { "year", "2016" }, { "month", "3,4,5" } }, { { "year", "2015" }, { "month", "12" } } }) },
                            { "isSameMonth", false } } } }));
    open();
    // The months are fetched apart from the photos, so an open list doesn't yet mean that the
    // button is there. The layout that follows brings the headers up to date before they are read.
    ASSERT_TRUE(env.runUntil([&] { return list->showPageButton(); }, seconds(20)));
    window->layoutIfNeeded();
    auto top = std::dynamic_pointer_cast<SchoolPhotoCellHeader>(list->photoTable()->headerViewForSection(0));
    auto second = std::dynamic_pointer_cast<SchoolPhotoCellHeader>(list->photoTable()->headerViewForSection(1));
    ASSERT_TRUE(top && second) << "the day headers show";
    EXPECT_FALSE(top->pageButton->isHidden()) << "the topmost day shows the month button";
    EXPECT_TRUE(second->pageButton->isHidden());

    top->pageButton->sendActions(ControlEvent::TouchUpInside);
    auto sheet = list->floorView();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->superview());
    EXPECT_TRUE(sheet->isFromAlbumData());
    EXPECT_EQ(sheet->tabArr().size(), 2u);
    window->layoutIfNeeded();
    ViewRenderer::writePng(*window, test::drawingPath("albumedit/photo-list-month-sheet.png"), 2);

    // April 2016 through the sheet's grid.
    server.answer("POST", "app/album/queryByDate",
        FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ photo(8, "2016-04-20"), photo(6, "2016-04-02") }) } }));
    // Items count from 0, so item 3 is the fourth month. With 2016 as the first tab the query
    // carries "201604".
    sheet->didSelectItemAtIndexPath(*sheet->collectView(), IndexPath::forItem(3, 0));
    EXPECT_FALSE(sheet->superview());
    EXPECT_FALSE(list->zoneContentArr().empty()) << "the days stay until the month comes";
    ASSERT_TRUE(env.runUntil([&] { return loadedIds() == std::vector<long long> { 8, 6 }; }, seconds(20)));
    EXPECT_EQ(server.requestsTo("POST", "app/album/queryByDate").at(0).json()["time"], "201604");
    EXPECT_EQ(server.requestsTo("POST", "app/album/queryByDate").at(0).json()["albumId"], "44");
    EXPECT_EQ(list->zoneContentArr().size(), 2u);
    // The empty answer leaves 8 and 6 loaded; only the request that the pull sends is of interest.
    answerPage(Json::array());
    page([&] { list->tableHeaderRefresh(); });
    EXPECT_EQ(lastPageRequest()["photoId"], 8) << "pulling continues from the month's first photo";

    // A month without photos leaves the list empty and no marks of the list before it, so that a
    // pull-up asks that month again; the same button is kept.
    server.answer("POST", "app/album/queryByDate", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    list->pageButtonClickAction();
    EXPECT_EQ(list->floorView(), sheet);
    sheet->didSelectItemAtIndexPath(*sheet->collectView(), IndexPath::forItem(4, 0));
    ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("POST", "app/album/queryByDate").size() == 2; }, seconds(20)));
    // The wait above ends when the request arrives, so this gives its answer time to reach the
    // list before the list is found empty.
    env.runUntil([] { return false; }, milliseconds(200));
    EXPECT_TRUE(loadedIds().empty());
    EXPECT_TRUE(list->firstPhotoId().is_null());
    EXPECT_TRUE(list->lastPhotoId().is_null());
    list->tableFooterLoad();
    ASSERT_TRUE(env.runUntil([&] {
        return server.requestsTo("POST", "app/album/queryByDate").size() == 3 && !list->listPager().isLoading();
    }, seconds(20)));
    // Index 0 is the April query, 1 the empty month and 2 its repeat by the pull-up.
    EXPECT_EQ(server.requestsTo("POST", "app/album/queryByDate").at(2).json()["time"],
        server.requestsTo("POST", "app/album/queryByDate").at(1).json()["time"]);

    // The sheet's first and last.
    struct Jump {
        // The sheet's buttons are told apart by tag: 0 asks for the first page, islast 2, and 2
        // for the last, islast 1.
        int tag;
        int islast;
    };
    for (const Jump& j : std::vector<Jump> { { 0, 2 }, { 2, 1 } }) {
        list->pageButtonClickAction();
        std::shared_ptr<Button> button;
        // The last subview with the tag wins, and the cast gives null if that view is no Button,
        // which the assertion below catches.
        for (const auto& view : sheet->bar()->subviews())
            if (view->tag() == j.tag)
                button = std::dynamic_pointer_cast<Button>(view);
        ASSERT_TRUE(button);
        // Each jump gets an id of its own, 30 and then 32, so the second can't pass on what the
        // first left in the list.
        answerPage(Json::array({ photo(30 + j.tag, "2016-05-03") }));
        page([&] { button->sendActions(ControlEvent::TouchUpInside); });
        EXPECT_EQ(lastPageRequest()["islast"], j.islast) << j.tag;
        EXPECT_EQ(loadedIds(), std::vector<long long> { 30 + j.tag });
    }
}

TEST_F(SchoolPhotoListPagingTest, ACoverChangeStoresTwoFilesAndTheBoxStopsOnEachFailure)
{
    struct Case {
        const char* what;
        std::function<void(test::UploadServerScript&)> script;
        const char* toast; // none: saved
    };
    // PUTs are counted from 1: the first stores the small head picture, the second the picture
    // itself, the order that the saved case confirms. All three upload failures show the same
    // text, while a refused save shows the server's own.
    const std::vector<Case> cases {
        { "unsigned picture", [](test::UploadServerScript& s) { s.dropImageNames(1); }, "上传失败，请稍后重试" },
        { "failed head PUT", [](test::UploadServerScript& s) { s.failPut(1); }, "上传失败，请稍后重试" },
        { "failed picture PUT", [](test::UploadServerScript& s) { s.failPut(2); }, "上传失败，请稍后重试" },
        { "refused save", [&](test::UploadServerScript&) {
             server.answer("POST", "album.do?newSavePhoto", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "封面保存失败" } }));
         }, "封面保存失败" },
        { "saved", [](test::UploadServerScript&) {}, nullptr },
    };
    open();
    for (const Case& c : cases) {
        // Makes the counts below belong to this case alone. It also means that a page request seen
        // in the saved case can only come from the reset after saving.
        server.clearRequests();
        test::UploadServerScript script(server);
        c.script(script);
        env.toasts.clear();
        list->selectOk({ imgtest::testPicture(900, 600) });
        // Checked without pumping: the box has to be up as soon as selectOk returns.
        EXPECT_TRUE(boxShown()) << c.what;
        EXPECT_EQ(list->progress()->label()->text(), "正在上传");
        ASSERT_TRUE(env.runUntil([&] { return !boxShown(); }, seconds(30))) << c.what << ": the box stops";
        env.runUntil([] { return false; }, milliseconds(200));
        // One signing request carries both names, head picture first, and it is expected in the
        // failing cases too, since they fail after it was sent.
        const auto signs = server.requestsTo("POST", "member.do?ossUrl");
        ASSERT_EQ(signs.size(), 1u) << c.what;
        const Json keys = signs[0].json()["keys"];
        ASSERT_EQ(keys.size(), 2u) << c.what;
        const std::string logo = keys[0]["name"], picture = keys[1]["name"];
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means that the name begins with this prefix.
        EXPECT_EQ(logo.rfind("/albumv3/logo", 0), 0u) << logo;
        EXPECT_EQ(picture.rfind("/albumv3/image", 0), 0u) << picture;
        const auto saves = server.requestsTo("POST", "album.do?newSavePhoto");
        if (c.toast) {
            ASSERT_FALSE(env.toasts.empty()) << c.what;
            EXPECT_EQ(env.toasts.back(), c.toast) << c.what;
        } else {
            EXPECT_TRUE(env.toasts.empty()) << c.what << ": " << (env.toasts.empty() ? "" : env.toasts.back());
            EXPECT_EQ(script.putNames(), (std::vector<std::string> { logo, picture }));
            ASSERT_EQ(saves.size(), 1u);
            // The JSON sits inside a form body, so the text is cut from the first opening brace to
            // the last closing one before it is parsed.
            const std::string form = saves[0].body.substr(saves[0].body.find('{'));
            const Json saved = Json::parse(form.substr(0, form.rfind('}') + 1));
            EXPECT_EQ(saved["url"], picture);
            EXPECT_EQ(saved["logoUrl"], logo);
            EXPECT_EQ(saved["isCover"], 1);
            EXPECT_EQ(saved["type"], 0);
            EXPECT_EQ(saved["description"], "");
            EXPECT_EQ(saved["subjectId"], "44");
            ASSERT_TRUE(env.runUntil([&] { return !server.requestsTo("POST", "app/album/pageById").empty(); }, seconds(20))) << "a reset";
            EXPECT_EQ(lastPageRequest()["islast"], 2);
        }
        // A refusal is the answer to a save, so that case has sent one, just like the saved case.
        // After an upload failure no save may be sent, or the album would point at a file that was
        // never stored.
        if (std::string(c.what) == "refused save" || !c.toast)
            EXPECT_EQ(saves.size(), 1u) << c.what;
        else
            EXPECT_TRUE(saves.empty()) << c.what;
    }
}

TEST_F(SchoolPhotoListPagingTest, AnEditTakesTheNameAndClassesAndStartsAfresh)
{
    open();
    struct Case {
        std::string classes;
        bool coverChanged;
        const char* visible;
        bool uploadHidden;
    };
    // The head shows the number of comma-separated ids, 3 for "5,8,9" and 2 for "12,15", or a text
    // of its own for "all". The spaces in front belong to the button's title.
    for (const Case& c : std::vector<Case> { { "all", false, "        全部班级可见", false }, { "5,8,9", true, "        3个班可见", false },
             { "12,15", false, "        2个班可见", true } }) {
        const std::size_t pagesBefore = pages();
        const std::size_t covers = server.requestsTo("POST", "app/album/getAlbumCoverInfo").size();
        // The classes are part of the name, so each round has a different title and can't pass on
        // the one before. Title, head and stored values are then read without pumping: they must
        // change at once, ahead of any answer.
        list->editComplete("新相册" + c.classes, c.classes, c.coverChanged);
        EXPECT_EQ(list->titleLabel()->text(), "新相册" + c.classes);
        EXPECT_EQ(list->photoHeadView()->btnVisible()->titleForState(ControlState::Normal), c.visible) << c.classes;
        EXPECT_EQ(list->photoHeadView()->btnUpload()->isHidden(), c.uploadHidden) << c.classes;
        EXPECT_EQ(UserInfo::sharedUserInfo()->albumVisibleClassDic()["receiverClass44"], c.classes);
        EXPECT_EQ(UserInfo::sharedUserInfo()->albumVisibleClassDic()["albumName44"], "新相册" + c.classes);
        ASSERT_TRUE(env.runUntil([&] { return pages() > pagesBefore && !list->listPager().isLoading(); }, seconds(20)));
        // Leaves time for the cover requests, which the wait for the page doesn't cover, and for
        // any surplus one to be counted.
        env.runUntil([] { return false; }, milliseconds(200));
        // A fresh start fetches the cover once; a changed cover once more.
        EXPECT_EQ(server.requestsTo("POST", "app/album/getAlbumCoverInfo").size(), covers + (c.coverChanged ? 2 : 1)) << c.classes;
        // Comes after the round's checks, so covers fetched during a round are still answered with
        // what was set before it.
        answerCover(c.classes);
    }
}

}
}
