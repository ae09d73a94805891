// The dynamics section on its own: the batches of the next-batch row, the badges and the stored
// last-opened times, the loading guard, the failures, and how a row draws an album, a common entry
// and an entrance record.
#include "tests/home/HomeSectionFixture.h"

#include "home/VLDynamicCell.h"
#include "home/VLDynamicView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/EmojiTextLabel.h"

using namespace vorlo;

namespace {

// Keeps the taps in the order they come, each as the entry and the kind handed over with it, so a
// test can check both what was opened and how often.
struct DynamicDelegate : VLDynamicViewDelegate {
    void dynamicItemClickAction(const Json& item, int dynamicType) override { taps.push_back({ item, dynamicType }); }
    std::vector<std::pair<Json, int>> taps;
};

// The ids run from 1 to count in list order, so an id also tells the entry's position and a batch
// can be checked by its ids alone. A count of 0 gives an empty array.
Json entries(int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back({ { "originalId", i }, { "name", "老师" }, { "formatTime", "今天" }, { "logoUrl", "pictures/avatar1.jpg" },
            { "title", "标题" + std::to_string(i) }, { "content", "内容" }, { "thumbnail", "" } });
    return list;
}

// Reads the entries of the current batch, not the whole list, so with 7 entries loaded it gives
// three ids at most.
std::vector<int> shownIds(const VLDynamicView& section)
{
    std::vector<int> ids;
    for (const Json& entry : section.shownEntries())
        ids.push_back(entry["originalId"]);
    return ids;
}

class DynamicSection : public test::HomeSectionFixture {
protected:
    // The section sends its requests without a further call, so the tests script the answers
    // before make() and then run the loop. The height comes from the section itself, which is why
    // the frame is set after it has been made.
    std::shared_ptr<VLDynamicView> make()
    {
        auto section = VLDynamicView::initWithFrame({});
        section->setFrame({ 0, 0, Screen::main().size().width, section->viewHeight() });
        section->setDelegate(m_delegate);
        return section;
    }
    // Goes through the table's own row tap, so the section's selection code runs, with its loading
    // guard, as it would for a finger.
    void tapTab(VLDynamicView& section, int row) { section.tabTable()->tapRowAtIndexPath({ 0, row }); }
    // Gives "?" when the row has no cell or its last subview is no label, "-" when the badge is
    // hidden, and its text otherwise. The separate "?" keeps a missing cell from passing as a
    // hidden badge. The badge is found as the last subview of the content view, so a view added
    // after it in the cell breaks this helper.
    std::string badge(VLDynamicView& section, int row)
    {
        auto cell = section.tabTable()->cellForRowAtIndexPath({ 0, row });
        auto badge = cell ? std::dynamic_pointer_cast<Label>(cell->contentView()->subviews().back()) : nullptr;
        return !badge ? "?" : badge->isHidden() ? "-" : badge->text();
    }
    // The fixture owns the recorder, so it can still be read after a section is gone, and it
    // starts empty for each test because the framework builds a new fixture for each.
    std::shared_ptr<DynamicDelegate> m_delegate { std::make_shared<DynamicDelegate>() };
};

using EntryIds = std::vector<int>;

}

// The expected batches go round in three steps whatever the count, and a step past the end keeps
// the batch before it. With 4 entries the taps give 1 to 3, then 4, then 4 again, then 1 to 3.
// With 12 entries the last three are not reached.
TEST_F(DynamicSection, TheNextBatchRowPagesThroughNineEntriesThreeAtATime)
{
    struct Case {
        int count;
        // Index 0 is the batch right after loading; each later index is the batch after one more
        // tap on the next-batch row.
        std::vector<EntryIds> pages;
    };
    const Case cases[] = {
        { 2, { { 1, 2 }, { 1, 2 }, { 1, 2 }, { 1, 2 } } },
        { 4, { { 1, 2, 3 }, { 4 }, { 4 }, { 1, 2, 3 } } },
        { 7, { { 1, 2, 3 }, { 4, 5, 6 }, { 7 }, { 1, 2, 3 } } },
        { 9, { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 }, { 1, 2, 3 } } },
        { 12, { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 }, { 1, 2, 3 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        answer("dynamicList", ok(entries(c.count)));
        answer("homeRed", ok(Json::object()));
        // A new section for each count starts on batch 0 again, so no case depends on where the
        // one before it stopped.
        auto section = make();
        ASSERT_TRUE(settle());
        for (std::size_t page = 0; page < c.pages.size(); ++page) {
            if (page > 0)
                tapTab(*section, VLDynamicView::kNextBatchRow);
            EXPECT_EQ(shownIds(*section), c.pages[page]) << "page " << page;
            // The table's row count is checked beside the ids, since the entries could be right
            // while the table still reports the rows of the batch before.
            EXPECT_EQ(section->contentTable()->numberOfRowsInSection(0), static_cast<int>(c.pages[page].size()));
        }
    }
    // With nothing listed the next-batch row changes nothing.
    answer("dynamicList", ok(Json::array()));
    auto empty = make();
    ASSERT_TRUE(settle());
    tapTab(*empty, VLDynamicView::kNextBatchRow);
    // The batch number has to stay at 0 too: a tap counted on an empty list would make a later
    // list start in the middle.
    EXPECT_EQ(empty->batchPage(), 0);
    EXPECT_TRUE(empty->shownEntries().empty());
}

TEST_F(DynamicSection, BadgesShowTheNewCountsAndATappedTabStoresTheServerTime)
{
    answer("dynamicList", ok(entries(3)));
    answer("homeRed", ok({ { "currentTime", "2026-03-18 10:00:00" }, { "album0", 3 }, { "homework", 150 }, { "food", 0 }, { "notice", "2" } }));
    auto& defaults = UserDefaults::standard();
    // Stored before the section is made, because the time goes out with the section's own red-dot
    // request. The key has the same form as the homework key checked further down, with the kind's
    // name in the middle.
    defaults.setObject("2026-03-01 08:00:00", "20010courseLastUpdateKey");
    auto section = make();
    auto window = show(section);
    ASSERT_TRUE(settle());

    // The stored times go with the red-dot request, the empty text for kinds never opened.
    const Json body = m_server.requestsTo("POST", "app/homePage/homeRed").at(0).json();
    EXPECT_EQ(body["courseTime"], "2026-03-01 08:00:00");
    EXPECT_EQ(body["albumTime"], "");
    EXPECT_EQ(body["inOutTime"], "");
    EXPECT_EQ(body["userId"], 2001);
    EXPECT_EQ(m_server.requestsTo("POST", "app/homePage/dynamicList").at(0).json()["type"], 0);

    // A count of 0 and a count left out of the answer both hide the badge, as rows 2 and 4 to 6
    // show. The notice count comes as the text "2" and must show like a number, and 150 is shown
    // in full.
    const std::pair<int, std::string> badges[] = { { 0, "3" }, { 1, "150" }, { 2, "-" }, { 3, "2" }, { 4, "-" }, { 5, "-" }, { 6, "-" } };
    for (const auto& [row, shown] : badges)
        EXPECT_EQ(badge(*section, row), shown) << row;
    draw(window, "dynamics-album");

    // Opening the homework tab clears its badge, stores the server time and lists homework.
    answer("dynamicList", ok(entries(2)));
    tapTab(*section, 1);
    // Badge and stored time are checked before settle(), so the tap itself has to change them,
    // without waiting for the homework list. The time stored is the currentTime of the red-dot
    // answer, not the device's clock.
    EXPECT_EQ(badge(*section, 1), "-");
    EXPECT_EQ(defaults.stringForKey(VLDynamicView::lastUpdateKey(1)), "2026-03-18 10:00:00");
    EXPECT_EQ(VLDynamicView::lastUpdateKey(1), "20010homeworkLastUpdateKey");
    ASSERT_TRUE(settle());
    EXPECT_EQ(section->dynamicType(), 1);
    EXPECT_EQ(section->selectedRow(), 1);
    // The last list request must carry the new kind; the first one, checked above, carried 0 for
    // the album.
    EXPECT_EQ(m_server.requestsTo("POST", "app/homePage/dynamicList").back().json()["type"], 1);
    // Having its list shown at the start does not count as opening the album tab, so its badge
    // keeps the 3 after another tab has been tapped.
    EXPECT_EQ(badge(*section, 0), "3");

    // A content tap hands the entry and the kind to the page.
    section->contentTable()->tapRowAtIndexPath({ 0, 1 });
    ASSERT_EQ(m_delegate->taps.size(), 1u);
    // Row 1 holds the entry with id 2, as rows count from 0 and ids from 1.
    EXPECT_EQ(m_delegate->taps[0].first["originalId"], 2);
    EXPECT_EQ(m_delegate->taps[0].second, 1);
    draw(window, "dynamics-homework");
}

TEST_F(DynamicSection, ATabOpenedBeforeTheRedDotAnswerStoresTheEmptyText)
{
    answer("dynamicList", ok(entries(1)));
    m_server.answer("POST", "app/homePage/homeRed", [] {
        // Built in a lambda that is called on the spot, because the stall flag has to be set
        // before the answer is handed to the server.
        auto stalled = test::FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "currentTime", "late" } } } });
        stalled.stall = true;
        return stalled;
    }());
    auto section = make();
    // Waits for the list alone, since the red-dot answer is still held back. The wait is needed: a
    // tab tapped while the list loads would be ignored and nothing would be stored.
    ASSERT_TRUE(env.runUntil([&] { return !section->listPager().isLoading(); }));
    tapTab(*section, 3);
    EXPECT_EQ(UserDefaults::standard().stringForKey(VLDynamicView::lastUpdateKey(3)), "");
    m_server.releaseStalls();
    ASSERT_TRUE(settle());
    // The late answer is still taken in, though a tab was opened before it came.
    EXPECT_EQ(section->currentTime(), "late");
}

// Taps and updateData() during a load are dropped, not queued. Otherwise an answer could arrive
// for a tab that is no longer the selected one, or the batch could move under a list that is about
// to be replaced.
TEST_F(DynamicSection, WhileAListLoadsTheTabsWaitAndTheSelectedTabReloadsAfterwards)
{
    answer("homeRed", ok(Json::object()));
    auto stalled = test::FakeSchoolServer::Answer::envelope(ok(entries(5)));
    stalled.stall = true;
    m_server.answer("POST", "app/homePage/dynamicList", stalled);
    auto section = make();
    // Runs until the server has the request, so the guard is tried with a load truly under way.
    // The held answer keeps it in that state for as long as the checks need.
    ASSERT_TRUE(env.runUntil([&] { return countOf("dynamicList") == 1; }));
    EXPECT_TRUE(section->listPager().isLoading());
    tapTab(*section, 2);
    tapTab(*section, VLDynamicView::kNextBatchRow);
    section->updateData();
    EXPECT_EQ(section->selectedRow(), 0);
    // Still one request: neither the tab tap nor updateData() sent another.
    EXPECT_EQ(countOf("dynamicList"), 1u);
    m_server.releaseStalls();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(section->listPager().isLoading());
    // The first batch shows, so the next-batch tap made during the load was not played back
    // afterwards. The extra parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(shownIds(*section), (EntryIds { 1, 2, 3 }));

    // Tapping the selected tab again loads it again, back on the first batch.
    answer("dynamicList", ok(entries(5)));
    tapTab(*section, VLDynamicView::kNextBatchRow);
    // Once the load is over the row works again; with 5 entries batch 1 holds 4 and 5.
    EXPECT_EQ(section->batchPage(), 1);
    tapTab(*section, 0);
    ASSERT_TRUE(settle());
    // The second request comes from the tab tap alone, as turning to the next batch works on the
    // entries already loaded.
    EXPECT_EQ(countOf("dynamicList"), 2u);
    EXPECT_EQ(section->batchPage(), 0);
    EXPECT_EQ(shownIds(*section), (EntryIds { 1, 2, 3 }));
}

// Each case loads two entries first and fails afterwards, so the failure has to clear a filled
// list. An answer without resultInfo counts as an empty list and stays silent; a refusal shows its
// failInfo.
TEST_F(DynamicSection, FailuresEmptyTheListAndShowTheEmptyView)
{
    struct Case {
        const char* what;
        Json envelope;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        { "empty", ok(Json::array()), {} },
        { "missing", { { "result", 0 } }, {} },
        { "refused", { { "result", 3 }, { "failInfo", "暂无权限" } }, { "暂无权限" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the section is made, so the exact comparison below also shows that the
        // refused red-dot request adds no toast.
        env.toasts.clear();
        answer("dynamicList", ok(entries(2)));
        answer("homeRed", { { "result", 1 } });
        auto section = make();
        ASSERT_TRUE(settle());
        // There may be no empty view yet, or one left from the case before; either passes as long
        // as it hangs in no view.
        EXPECT_EQ(ListEmptyView::current() ? ListEmptyView::current()->superview() : nullptr, nullptr);
        answer("dynamicList", c.envelope);
        tapTab(*section, 0);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(section->shownEntries().empty());
        EXPECT_TRUE(section->allEntries().empty());
        ASSERT_TRUE(ListEmptyView::current());
        // The empty view belongs to the section and takes the frame of the content table, so it
        // must be placed again for each new section.
        EXPECT_EQ(ListEmptyView::current()->superview(), section);
        EXPECT_EQ(ListEmptyView::current()->frame(), section->contentTable()->frame());
        EXPECT_EQ(env.toasts, c.toasts);
    }
    // Transport failures of both requests toast; a later answer takes the empty view away.
    env.toasts.clear();
    // With no scripts left neither request succeeds, and each reports its own failure, which is
    // why the same text is expected twice.
    m_server.clearScripts();
    auto section = make();
    ASSERT_TRUE(settle());
    EXPECT_EQ(env.toasts, (std::vector<std::string> { "数据获取失败，请检查网络连接", "数据获取失败，请检查网络连接" }));
    answer("dynamicList", ok(entries(1)));
    tapTab(*section, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(ListEmptyView::current() ? ListEmptyView::current()->superview() : nullptr, nullptr);
    EXPECT_EQ(shownIds(*section), EntryIds { 1 });
}

// One cell is filled again and again, as a table reuses its rows, so setData() must also undo what
// the entry before it left visible.
TEST_F(DynamicSection, RowsDrawAlbumsCommonEntriesAndEntranceRecords)
{
    const double tab = VLDynamicView::tabWidth(), height = VLDynamicView::contentRowHeight();
    VLDynamicCell album(VLDynamicCell::kAlbumIdentifier, tab, height);
    // Paths and types are comma-separated and matched by position, with type 1 marking a video.
    // The num field is the album's own total and may be larger than the number of paths.
    struct AlbumCase {
        const char* paths;
        const char* types;
        int num;
        int shown;
        // Holds three values even when two pictures are shown, because the check runs over the
        // three slots of the cell.
        std::vector<bool> marks;
        std::string count;
    };
    // The count shows for 12 pictures with three paths, but not for 9 with two paths or 3 with
    // three. The last case follows the one with a count and a video mark, so it also proves that
    // both are taken away again.
    for (const AlbumCase& c : { AlbumCase { "a.jpg,b.jpg", "0,1", 2, 2, { false, true, false }, "" },
             AlbumCase { "a.jpg,b.jpg,c.jpg", "0,0,0", 3, 3, { false, false, false }, "" },
             AlbumCase { "a.jpg,b.jpg,c.jpg", "1,0,0", 12, 3, { true, false, false }, "12张" },
             AlbumCase { "a.jpg,b.jpg", "0,0", 9, 2, { false, false, false }, "" } }) {
        SCOPED_TRACE(c.paths + std::string(" ") + std::to_string(c.num));
        album.setData({ { "albumlogoUrl", c.paths }, { "photoType", c.types }, { "num", c.num }, { "name", "王老师" } }, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(!album.pictures[static_cast<std::size_t>(i)]->isHidden(), i < c.shown) << i;
            EXPECT_EQ(!album.videoMarks[static_cast<std::size_t>(i)]->isHidden(), c.marks[static_cast<std::size_t>(i)]) << i;
        }
        EXPECT_EQ(!album.countLabel->isHidden(), !c.count.empty());
        // A hidden count label must be emptied as well, so no old number is left in it.
        EXPECT_EQ(album.countLabel->text(), c.count);
    }
    EXPECT_EQ(album.nameLabel->text(), "王老师");

    VLDynamicCell common(VLDynamicCell::kCommonIdentifier, tab, height);
    // An entrance record without a thumbnail shows the entrance picture and the time in red.
    common.setData({ { "nickname", "林小雨" }, { "name", "不用" }, { "direct", 1 }, { "content", "08:12" }, { "title", "入园" } }, 5);
    // For an entrance record the nickname wins over the name.
    EXPECT_EQ(common.nameLabel->text(), "林小雨");
    EXPECT_EQ(ImageResources::nameOf(*common.picture->image()), "default-enter-school-bg.jpg");
    ASSERT_TRUE(common.contentLabel->attributedText());
    const AttributedString& text = *common.contentLabel->attributedText();
    EXPECT_EQ(text.string(), "打卡时间 08:12");
    // The words before the time take five characters, 0 to 4, so position 5 is the first digit of
    // 08:12. Position 0 lies in the words and keeps another colour.
    EXPECT_EQ(text.attributesAt(5).foregroundColor, UITool::mainRedColor());
    EXPECT_NE(text.attributesAt(0).foregroundColor, UITool::mainRedColor());
    common.setData({ { "nickname", "林小雨" }, { "direct", 0 }, { "content", "16:45" } }, 5);
    // The direct field picks the picture: 1 gives the entering one, 0 the leaving one.
    EXPECT_EQ(ImageResources::nameOf(*common.picture->image()), "default-leave-school-bg.jpg");

    // A recipe's text starts 10 points below the picture's top, a notice's 22; a video shows its mark.
    common.setData({ { "title", "食谱" }, { "content", "南瓜粥" }, { "photoType", 0 } }, 2);
    // Kept now, because the next setData() moves the same label.
    const double recipeTop = common.contentLabel->frame().origin.y;
    EXPECT_EQ(ImageResources::nameOf(*common.picture->image()), "default-recipe-bg.jpg");
    EXPECT_TRUE(common.videoMark->isHidden());
    common.setData({ { "title", "通知" }, { "content", "春游" }, { "photoType", 1 } }, 3);
    // The difference of the two offsets, 22 - 10 = 12.
    EXPECT_DOUBLE_EQ(common.contentLabel->frame().origin.y - recipeTop, 12);
    EXPECT_DOUBLE_EQ(common.contentLabel->frame().origin.y - common.picture->frame().origin.y, 22);
    EXPECT_FALSE(common.videoMark->isHidden());
    // The cell held an attributed entrance text earlier, so this also checks that plain text takes
    // its place.
    EXPECT_EQ(common.contentLabel->emojiText(), "春游");
}

TEST_F(DynamicSection, SizesFollowTheScreenWidth)
{
    struct Case {
        Size screen;
        double tab;
        double height;
        double margin;
    };
    // The tab widens between 375 and 414 points and the margin grows between 320 and 375. At 375 a
    // picture is (375 - 60 - 3 * 15) / 3 = 90 points wide, at 414 it is (414 - 66 - 45) / 3 = 101.
    for (const Case& c : { Case { { 320, 480 }, 60, 430, 8 }, Case { { 375, 667 }, 60, 430, 15 }, Case { { 414, 736 }, 66, 472, 15 } }) {
        // The screen is shared state that the size functions read when called, so it has to be set
        // before them and before the view is built.
        Screen::main().setSize(c.screen);
        EXPECT_DOUBLE_EQ(VLDynamicView::tabWidth(), c.tab);
        EXPECT_DOUBLE_EQ(VLDynamicView(Rect {}).viewHeight(), c.height);
        EXPECT_DOUBLE_EQ(VLDynamicCell::sideMargin(), c.margin);
        EXPECT_DOUBLE_EQ(VLDynamicCell::pictureSize(c.tab), (c.screen.width - c.tab - 3 * c.margin) / 3);
    }
}

// A finger on an entry while the list of a newly chosen kind is on its way opens the entry as the
// kind it was listed under; once the new list is in, its entries open as the new kind.
TEST_F(DynamicSection, AnEntryOpensAsTheKindItWasListedUnder)
{
    answer("homeRed", ok(Json::object()));
    m_server.respond("POST", "app/homePage/dynamicList", [](const test::FakeSchoolServer::Request& request) {
        const int kind = request.json().value("type", -1);
        Json list = entries(2);
        // Puts the kind into the id, so an entry tells which list it came from: the second entry
        // is 2 for kind 0 and 302 for kind 3.
        for (Json& entry : list)
            entry["originalId"] = kind * 100 + entry["originalId"].get<int>();
        auto answer = test::FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", list } });
        // The first list comes at once; lists of other kinds are held, which leaves the old rows
        // on screen after a tab tap.
        answer.stall = kind != 0;
        return answer;
    });
    auto section = make();
    auto window = show(section);
    ASSERT_TRUE(settle());
    // Taps at window coordinates, through touch handling, and not through the table's row call.
    // The failed assertion inside leaves just the lambda, so the count check at the end is what
    // catches a lost tap.
    auto tap = [&](TableView& table, int row) {
        auto cell = table.cellForRowAtIndexPath(IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell);
        window->tapAt(cell->convertPoint(cell->bounds().center(), window.get()));
    };
    tap(*section->tabTable(), 3);
    ASSERT_TRUE(env.runUntil([&] { return countOf("dynamicList") == 2; }));
    // The kind has already changed while the rows are still those of kind 0, so a row tap cannot
    // take its kind from here.
    EXPECT_EQ(section->dynamicType(), 3);
    tap(*section->contentTable(), 1);
    // Released after the first content tap; the second tap on the same row then meets the new
    // list.
    m_server.releaseStalls();
    ASSERT_TRUE(settle());
    tap(*section->contentTable(), 1);
    ASSERT_EQ(m_delegate->taps.size(), 2u);
    EXPECT_EQ(m_delegate->taps[0].first["originalId"], 2);
    EXPECT_EQ(m_delegate->taps[0].second, 0);
    EXPECT_EQ(m_delegate->taps[1].first["originalId"], 302);
    EXPECT_EQ(m_delegate->taps[1].second, 3);
}
