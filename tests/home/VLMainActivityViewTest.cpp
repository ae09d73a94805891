// The activity section on its own: rows and padding from the answer, the 6-second rotation on the
// manual clock, the one height report, the text cut, the taps, and a discarded section that stops
// and is freed.
#include "tests/home/HomeSectionFixture.h"

#include "home/VLMainActivityCell.h"
#include "home/VLMainActivityView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/text/EmojiTextLabel.h"

using namespace vorlo;

namespace {

// Counts the height reports and keeps row taps and logo taps apart, so a tap that reaches the
// wrong handler shows up in the wrong list.
struct ActivityDelegate : VLMainActivityViewDelegate {
    void didLoadSubview() override { ++loads; }
    void activityItemClickAction(const Json& work) override { items.push_back(work); }
    void activityLogoClickAction(const Json& work) override { logos.push_back(work); }
    int loads { 0 };
    std::vector<Json> items;
    std::vector<Json> logos;
};

// The picture goes into one of two fields: type 0 puts it in activityProductUrl, type 1 in
// activityVideoLogoUrl. With another type, such as 2 for a text work, it is dropped and both stay
// empty.
Json work(const std::string& id, int type = 0, const std::string& picture = "pictures/work1.jpg", const std::string& text = "作品")
{
    return { { "id", id }, { "activityType", type }, { "productNickName", "家长" + id }, { "productLogoUrl", "pictures/avatar1.jpg" },
        { "activityProductUrl", type == 0 ? picture : "" }, { "activityVideoLogoUrl", type == 1 ? picture : "" },
        { "activityProductDes", text } };
}

Json activity(const std::string& miniature, Json works) { return { { "activityMiniature", miniature }, { "product", std::move(works) } }; }

// Gives one id per row, the work that the row shows at the moment. A work without an id becomes
// "?" and does not shorten the list.
std::vector<std::string> shownIds(const VLMainActivityView& section)
{
    std::vector<std::string> ids;
    for (const Json& shown : section.dataArr())
        ids.push_back(shown.value("id", "?"));
    return ids;
}

class ActivitySection : public test::HomeSectionFixture {
protected:
    // Scripts the answer before the section exists and sets the delegate before the loop runs, so
    // the one height report cannot be missed. The frame takes the height the section has before
    // its answer.
    std::shared_ptr<VLMainActivityView> make(const Json& envelope)
    {
        answer("homeActivity", envelope);
        auto section = VLMainActivityView::initWithFrame({});
        section->setMainViewDelegate(m_delegate);
        section->setFrame({ 0, 0, Screen::main().size().width, section->viewHeight() });
        return section;
    }
    // Replaced for each case in the failure test, so the reports of one section are not added to
    // those of another.
    std::shared_ptr<ActivityDelegate> m_delegate { std::make_shared<ActivityDelegate>() };
};

using WorkIds = std::vector<std::string>;

}

TEST_F(ActivitySection, RowsRotateEverySixSecondsAndShortListsRepeatTheirWorks)
{
    // The list of one work is written with Json::array because braces around a single Json value
    // can be read as a copy of that value, which would give an object and not a list.
    auto section = make(ok(Json::array({ activity("pictures/activity1.jpg", { work("a"), work("b"), work("c") }),
        activity("pictures/activity2.jpg", Json::array()), activity("pictures/activity2.jpg", Json::array({ work("x") })) })));
    // The height held before the answer has come.
    EXPECT_DOUBLE_EQ(section->viewHeight(), 340);
    ASSERT_TRUE(env.runUntil([&] { return m_delegate->loads == 1; }));
    // The activity without works has no row; the other two lists are kept as they came.
    EXPECT_DOUBLE_EQ(section->viewHeight(), 10 + 2 * 110);
    EXPECT_EQ(section->allDataArr().size(), 2u);
    EXPECT_EQ(section->allDataArr()[1].size(), 1u);
    // The picture of the activity without works is left out too, so the picture list and the work
    // lists stay matched by index.
    EXPECT_EQ(section->activityInfoArr(), Json::array({ "pictures/activity1.jpg", "pictures/activity2.jpg" }));
    EXPECT_EQ(section->numberOfRowsInSection(*section, 0), 2);
    EXPECT_TRUE(section->isTimerRunning());

    // One line per step, one id per row. The second row has a single work and shows it at each
    // step, while the first comes back to its start after three.
    const WorkIds expected[] = { { "a", "x" }, { "b", "x" }, { "c", "x" }, { "a", "x" } };
    EXPECT_EQ(shownIds(*section), expected[0]);
    for (int step = 1; step < 4; ++step) {
        // Stops just short of the turn to show that nothing changes early; the 0.1 seconds that
        // follow complete the 6.
        env.advanceBy(seconds(5.9));
        EXPECT_EQ(shownIds(*section), expected[step - 1]) << "before " << step;
        env.advanceBy(seconds(0.1));
        EXPECT_EQ(shownIds(*section), expected[step]) << "step " << step;
    }
    // Turning does not report the height again.
    EXPECT_EQ(m_delegate->loads, 1);

    // Fed by hand through readAnswer(), without a scripted answer or a delegate, to look at the
    // rotation alone.
    auto held = std::make_shared<VLMainActivityView>(Rect {});
    auto& repeating = *held;
    repeating.readAnswer(ok(Json::array({ activity("p", { work("1"), work("2"), work("3"), work("4"), work("5") }), activity("q", { work("a"), work("b") }) })));
    EXPECT_EQ(repeating.maxCount(), 5);
    std::vector<std::string> second;
    for (int step = 0; step < 6; ++step) {
        // Read before the clock moves, so the first value belongs to step 0.
        second.push_back(shownIds(repeating).at(1));
        env.advanceBy(seconds(6));
    }
    // The step runs from 0 to 4, as the longest list has five works, and a list of two shows the
    // work at step modulo 2: a, b, a, b, a. Then the step returns to 0, which gives a second a in
    // a row.
    EXPECT_EQ(second, (WorkIds { "a", "b", "a", "b", "a", "a" }));
}

// Many activities of one work beside one of many works: the section holds the works as they came,
// never a copy of each short list for every work of the longest.
TEST_F(ActivitySection, ManyShortListsBesideALongOneAreNotCopied)
{
    Json activities = Json::array();
    Json many = Json::array();
    for (int i = 0; i < 2000; ++i)
        many.push_back(work("w" + std::to_string(i)));
    activities.push_back(activity("long", many));
    for (int i = 0; i < 2000; ++i)
        activities.push_back(activity("short", Json::array({ work("s" + std::to_string(i)) })));
    // The long list is the first row, so row k after it holds the single work s(k - 1).
    auto held = std::make_shared<VLMainActivityView>(Rect {});
    held->readAnswer(ok(activities));
    EXPECT_EQ(held->maxCount(), 2000);
    std::size_t works = 0;
    for (const Json& list : held->allDataArr())
        works += list.size();
    // 2000 works of the long list and 2000 single ones. Filling the short lists up to the longest
    // would give 2001 * 2000, over four million.
    EXPECT_EQ(works, 4000u);
    env.advanceBy(seconds(6));
    WorkIds shown = shownIds(*held);
    // Checked before the fixed indices below are read.
    ASSERT_EQ(shown.size(), 2001u);
    // After one step the long list shows its second work, while the short ones stay on the only
    // one they have.
    EXPECT_EQ(shown[0], "w1");
    EXPECT_EQ(shown[1], "s0");
    EXPECT_EQ(shown[2000], "s1999");
}

TEST_F(ActivitySection, EveryFailureGivesHeightZeroAndOneReport)
{
    struct Case {
        const char* what;
        Json envelope;
        // Whether the rotation runs. It does for an answer with an activity but no works, since
        // that list is not empty even though it leaves no row.
        bool timer;
    };
    const Case cases[] = {
        { "refused", { { "result", 1 }, { "failInfo", "出错了" } }, false },
        { "empty", ok(Json::array()), false },
        { "missing", { { "result", 0 } }, false },
        { "no works", ok(Json::array({ activity("p", Json::array()) })), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case, so one report means one report of this section.
        m_delegate = std::make_shared<ActivityDelegate>();
        auto section = make(c.envelope);
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_delegate->loads, 1);
        EXPECT_DOUBLE_EQ(section->viewHeight(), 0);
        EXPECT_EQ(section->isTimerRunning(), c.timer);
        // Two periods pass, so with the timer running and no rows a turn has to cope with empty
        // lists.
        env.advanceBy(seconds(12));
        EXPECT_TRUE(section->dataArr().empty());
    }
    // Unlike the dynamics and gift sections, this one fails silently, even when the refusal
    // carries a failInfo.
    EXPECT_TRUE(env.toasts.empty());

    // A transport failure: the server is asked for a path it does not know and answers 404.
    m_delegate = std::make_shared<ActivityDelegate>();
    // The section is made directly here because make() would script an answer again.
    m_server.clearScripts();
    auto section = VLMainActivityView::initWithFrame({});
    section->setMainViewDelegate(m_delegate);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_delegate->loads, 1);
    EXPECT_DOUBLE_EQ(section->viewHeight(), 0);
    EXPECT_FALSE(section->isTimerRunning());
}

TEST_F(ActivitySection, TextWorksAreCutFrom36CharactersAndPicturesShowTheirMarks)
{
    // The longest text that stays whole; one more character cuts it to these 35 and adds three
    // dots.
    const std::string of35(35, 'a');
    struct Case {
        Json work;
        std::string text;
        bool picture;
        bool mark;
    };
    // What decides is whether a picture shows, not the type alone: the video without a still is
    // cut like a text work, while the picture work keeps its 38 characters. The video mark needs
    // both type 1 and a still. The Chinese text has 37 characters and keeps 35, so characters are
    // counted and not bytes.
    const Case cases[] = {
        { work("t35", 2, "", of35), of35, false, false },
        { work("t36", 2, "", of35 + "b"), of35 + "...", false, false },
        { work("v", 1, "", of35 + "xyz"), of35 + "...", false, false },
        { work("p", 0, "pictures/work1.jpg", of35 + "xyz"), of35 + "xyz", true, false },
        { work("still", 1, "pictures/work3.jpg", "讲故事"), "讲故事", true, true },
        { work("cjk", 2, "", std::string("今天和乐乐一起读了好饿的毛毛虫他最喜欢数水果还有梨子和草莓以及蛋糕真好吃啊")), "今天和乐乐一起读了好饿的毛毛虫他最喜欢数水果还有梨子和草莓以及蛋糕真好...", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work["id"].get<std::string>());
        // A new cell for each case, so nothing carries over; reuse is checked separately below.
        auto cell = VLMainActivityCell::fromNib();
        ASSERT_TRUE(cell);
        cell->setData("pictures/activity1.jpg", c.work, 0);
        EXPECT_EQ(cell->workTextLabel->emojiText(), c.text);
        EXPECT_EQ(!cell->workPicture->isHidden(), c.picture);
        EXPECT_EQ(!cell->videoMark->isHidden(), c.mark);
    }
    // A reused row shows no text of the work before it.
    auto cell = VLMainActivityCell::fromNib();
    cell->setData("p", work("1", 2, "", "有字"), 0);
    cell->setData("p", work("2", 0, "pictures/work1.jpg", ""), 0);
    // The second work has an empty text, which must still replace the first one's.
    EXPECT_EQ(cell->workTextLabel->emojiText(), "");
}

TEST_F(ActivitySection, TapsHandTheShownWorkToThePage)
{
    auto section = make(ok(Json::array({ activity("pictures/activity1.jpg", { work("a"), work("b") }),
        activity("pictures/activity2.jpg", Json::array({ work("x", 2, "", "剪纸小花送给老师") })) })));
    ASSERT_TRUE(env.runUntil([&] { return m_delegate->loads == 1; }));
    auto window = show(section);
    // One turn first, so the row shows its second work and a tap that handed over the list's first
    // would be noticed.
    env.advanceBy(seconds(6));
    section->tapRowAtIndexPath({ 0, 0 });
    ASSERT_EQ(m_delegate->items.size(), 1u);
    EXPECT_EQ(m_delegate->items[0]["id"], "b");

    auto cell = std::dynamic_pointer_cast<VLMainActivityCell>(section->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    // The point is converted to window coordinates and tapped there, so the logo has to catch the
    // touch before the row does.
    window->tapAt(cell->activityLogo->convertPoint({ 30, 30 }, nullptr));
    ASSERT_EQ(m_delegate->logos.size(), 1u);
    EXPECT_EQ(m_delegate->logos[0]["id"], "x");
    draw(window, "activity");
}

TEST_F(ActivitySection, ADiscardedSectionStopsRotatingAndIsFreed)
{
    auto section = make(ok(Json::array({ activity("p", { work("a"), work("b") }) })));
    ASSERT_TRUE(env.runUntil([&] { return m_delegate->loads == 1; }));
    // The section needs a parent to be taken off; a plain view is enough.
    auto host = std::make_shared<View>(Rect { 0, 0, 375, 600 });
    host->addSubview(section);
    EXPECT_TRUE(section->isTimerRunning());

    // Taken off the page, it rotates no more.
    section->removeFromSuperview();
    EXPECT_FALSE(section->isTimerRunning());
    // Five periods without a turn.
    env.advanceBy(seconds(30));
    EXPECT_EQ(section->currentIndex(), 0);

    // A section dropped while rotating is freed, and its timer fires into nothing.
    auto second = make(ok(Json::array({ activity("p", { work("a"), work("b") }) })));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(second->isTimerRunning());
    // A weak pointer watches the section without keeping it alive.
    std::weak_ptr<VLMainActivityView> watch = second;
    second.reset();
    section.reset();
    // The timer was still running, so it must not own the section; a strong reference in it would
    // keep the section alive here.
    EXPECT_TRUE(watch.expired());
    // Moves past several due times, so a timer that is still scheduled would fire after the
    // section is gone.
    env.advanceBy(seconds(30));
}
