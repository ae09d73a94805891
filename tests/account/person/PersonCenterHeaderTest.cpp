// The person-centre header: the album strip and its add cell, the entry strip and the paged area,
// the continuous-login page and its claim, the invite code, and the background picture's upload.
#include "tests/account/person/PersonCenterFixture.h"

#include "account/person/PhotoCollectionViewCell.h"
#include "account/person/VLAddViewCell.h"
#include "core/upload/ImageUploadList.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "tests/support/ImageTools.h"
#include "widgets/popups/CustomAlertView.h"

#include <regex>

namespace vorlo::test {
namespace {

// The path of photo `i` in the answer marked `answer`.
std::string photoPath(int answer, int i) { return "album/a" + std::to_string(answer) + "p" + std::to_string(i) + ".jpg"; }

// Builds the album answer's list, each entry carrying one path under logoUrl: photos(2, 1) gives
// album/a1p0.jpg and album/a1p1.jpg. A different `answer` mark gives different paths for the same
// count.
Json photos(int count, int answer = 0)
{
    // Starts as an array, so a count of 0 answers an empty list and not null.
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({ { "logoUrl", photoPath(answer, i) } });
    return list;
}

// An upload list whose whole state is a settable count, so a test can make the delegate look busy
// without a real upload. Removing it from its superview does nothing.
struct QueuedUploads : ImageUploadList {
    int count { 0 };
    int taskCount() const override { return count; }
    void removeAllTask() override { count = 0; }
    void removeFromSuperview() override { }
};

class PersonCenterHeaderTest : public PersonCenterFixture {
protected:
    // Signs in afresh through showCentre on each call, which also resets the user's fields, so
    // anything set on the user beforehand is lost. Gives null when no centre came up, which is why
    // callers assert the result.
    std::shared_ptr<VLHeaderReusableView> shownHeader(Who who = Who::Parent)
    {
        m_centre = showCentre(who);
        return m_centre ? m_centre->header() : nullptr;
    }
    // The URL a photo slot shows, once the strip has laid out.
    std::string slotUrl(VLHeaderReusableView& header, int slot)
    {
        // The cell is looked up after a layout pass, so that it reflects the current data. A
        // missing cell answers "(no cell)" and not "", or it would pass for a slot that was
        // properly cleared.
        header.alumCollectionView()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<PhotoCollectionViewCell>(header.alumCollectionView()->cellForItemAtIndexPath(IndexPath::forItem(slot, 0)));
        return cell ? cell->phoImage->imageUrl() : "(no cell)";
    }
    // The popup of the invite code, while it shows.
    std::shared_ptr<CustomAlertView> invitePopup() const
    {
        // Walks the whole window depth first, without stopping at a match, so the last popup in
        // that order is returned, and null when none is on the window.
        std::shared_ptr<CustomAlertView> found;
        std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& view) {
            if (auto card = std::dynamic_pointer_cast<CustomAlertView>(view))
                found = card;
            for (auto& subview : view->subviews())
                walk(subview);
        };
        walk(m_delegate->window());
        return found;
    }

    // The centre of the latest shownHeader call, kept so that a test can drive the controller
    // itself, as the marker test does with viewWillAppear.
    std::shared_ptr<VLPersonCenterController> m_centre;
};

// Refreshes the strip with different photo counts and checks the model (arrayDataScoure) and the
// drawn cells slot by slot, then checks that a refused request leaves both the photos and a
// message.
TEST_F(PersonCenterHeaderTest, TheAlbumStripShowsTheFirstFourPhotosAndClearsTheRest)
{
    // Each answer has its own paths, so that the wait sees that very answer handled.
    answer("POST", "app/homePage/getMyAlbumPhoto", resultOk(photos(1, 9)));
    auto header = shownHeader();
    ASSERT_TRUE(header);
    // showCentre does not wait for the album, so the first answer is awaited here. Otherwise it
    // could still arrive during the first case.
    ASSERT_TRUE(waitFor([&] { return !header->arrayDataScoure().empty() && header->arrayDataScoure()[0] == photoPath(9, 0); }));
    const std::string base = m_server.baseUrl();
    struct Case {
        int photos;
        int shown;
    };
    // The order matters: 3 to 0 must clear filled slots, 5 must be capped at 4, and 4 to 3 must
    // clear just the last slot.
    const Case cases[] = { { 3, 3 }, { 0, 0 }, { 5, 4 }, { 4, 4 }, { 3, 3 } };
    for (int n = 0; n < static_cast<int>(std::size(cases)); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.photos);
        answer("POST", "app/homePage/getMyAlbumPhoto", resultOk(photos(c.photos, n)));
        // The notification makes the header ask for the album again, so the new answer has to be
        // scripted before it is posted.
        NotificationCenter::defaultCenter().post("MyAlbumDeletePhotoNotification");
        // Slot 0 tells that this round's answer is in. For the empty case it must turn from
        // album/a0p0.jpg to "", so the wait cannot end on the previous round's data. The emptiness
        // check guards the index.
        ASSERT_TRUE(waitFor([&] { return !header->arrayDataScoure().empty() && header->arrayDataScoure()[0] == (c.shown > 0 ? photoPath(n, 0) : ""); }));
        m_env.runUntilIdle();
        for (int slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE(slot);
            const bool filled = slot < c.shown;
            // With five photos (n = 2) slots 0 to 3 hold a2p0 to a2p3 and a2p4 is dropped. In the
            // last round slot 3 must be "" although the round before left a3p3 there.
            EXPECT_EQ(header->arrayDataScoure()[static_cast<std::size_t>(slot)], filled ? photoPath(n, slot) : "");
            // An empty slot has an empty URL, not the bare server address that joining the base
            // with an empty path would give.
            EXPECT_EQ(slotUrl(*header, slot), filled ? base + photoPath(n, slot) : "");
        }
        // The photo section keeps four cells even with no photos; the add cell sits in a section
        // of its own.
        EXPECT_EQ(header->alumCollectionView()->numberOfItemsInSection(0), 4);
        EXPECT_EQ(header->alumCollectionView()->numberOfItemsInSection(1), 1) << "the add cell";
    }
    // A refusal keeps the strip and says why.
    answer("POST", "app/homePage/getMyAlbumPhoto", { { "result", 1 }, { "failInfo", "相册维护中" } });
    header->getAlumData();
    ASSERT_TRUE(waitFor([&] { return toasted("相册维护中"); }));
    // The last round showed three photos, so slot 2 still holds album/a4p2.jpg after the refusal.
    EXPECT_EQ(header->arrayDataScoure()[2], photoPath(4, 2));
}

// Taps the strip's two sections and follows what each opens. The popup is replaced by a double
// that hands over its callback, so the test itself plays the user's choice.
TEST_F(PersonCenterHeaderTest, TheStripsOpenTheOwnAlbumAndTheAddPhotoScreenUnlessUploadsAreQueued)
{
    std::vector<int> popStyles;
    std::function<void(int)> chosen;
    // Keeps the callback instead of showing anything; nothing opens until the test calls it with a
    // choice.
    AppSeams::shared().showAlbumUploadPop = [&](int style, std::function<void(int)> block) {
        popStyles.push_back(style);
        chosen = std::move(block);
    };
    recordScreens({ "VLMyAlbumViewController" });
    AppSeams::shared().screens.registerScreen("AddPhotoViewController", [this](const ScreenArgs& args) {
        opened.push_back({ "AddPhotoViewController", args.values, false });
        return std::make_shared<ViewController>();
    });
    auto header = shownHeader();
    ASSERT_TRUE(header);
    auto album = header->alumCollectionView();

    // The default answer is an empty album, so this taps a slot without a photo, which must open
    // the album all the same.
    album->tapItemAtIndexPath(IndexPath::forItem(2, 0));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].className, "VLMyAlbumViewController");
    // Back to the root, so that the stack counts below start from the centre alone.
    m_delegate->Nav4()->popToRootViewController(false);

    struct Case {
        int choice;
        Json values;   // null: nothing opens
    };
    // Choices 0 and 1 travel on as actionType; choice 2 must open nothing.
    for (const Case& c : { Case { 0, { { "actionType", 0 } } }, Case { 1, { { "actionType", 1 } } }, Case { 2, nullptr } }) {
        SCOPED_TRACE(c.choice);
        opened.clear();
        album->tapItemAtIndexPath(IndexPath::forItem(0, 1));
        ASSERT_TRUE(chosen);
        EXPECT_EQ(popStyles.back(), 1) << "the two-choice look";
        chosen(c.choice);
        m_env.runUntilIdle();
        if (c.values.is_null()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].className, "AddPhotoViewController");
            EXPECT_EQ(opened[0].values, c.values);
            const auto& stack = m_delegate->Nav4()->viewControllers();
            // The centre and one pushed screen: a choice must not push twice.
            EXPECT_EQ(stack.size(), 2u);
        }
        m_delegate->Nav4()->popToRootViewController(false);
    }

    // While album uploads are queued the add cell only says so.
    auto uploads = std::make_shared<QueuedUploads>();
    // Any count above zero would do to mean queued work; the list must be on the delegate before
    // the tap.
    uploads->count = 2;
    m_delegate->setImageUploadManager(uploads);
    // Both records are emptied first, so that finding them empty afterwards speaks for this tap
    // alone.
    popStyles.clear();
    opened.clear();
    album->tapItemAtIndexPath(IndexPath::forItem(0, 1));
    EXPECT_TRUE(popStyles.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(toasted("正在火速上传中，请稍等片刻哦"));
}

// Checks the layout at three screen widths, then taps the entries and follows the page offset and
// the marker. Entries 0, 1 and 3 lead to pages 0, 1 and 2; entry 2 is the title.
TEST_F(PersonCenterHeaderTest, TheEntriesMoveThePagesAndTheMarkerButTheTitleEntryDoesNothing)
{
    struct Case {
        double width;
        double markerStart;
        double album;
        double login;
        double invite;
    };
    // The login and invite values are page offset plus place on the page: at width 320 the
    // marker's centre is at 320 + 195 = 515 on the second page. The starting frame's centre, 139 +
    // 7.5 = 146.5, differs from the 143 reached by tapping entry 0, so the two are checked
    // separately.
    const Case cases[] = { { 320, 139, 143, 320 + 195, 640 + 290 }, { 375, 143, 149, 375 + 202, 750 + 315 },
        { 414, 145, 152, 414 + 212, 828 + 335 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Screen and window take the new size before shownHeader builds the centre, so the header
        // is laid out for this width from the start.
        Screen::main().setSize({ c.width, c.width == 320 ? 568.0 : c.width == 375 ? 667.0 : 736.0 });
        m_delegate->window()->setFrame(Screen::main().bounds());
        auto header = shownHeader();
        ASSERT_TRUE(header && header->iconImage());
        EXPECT_EQ(header->iconImage()->frame(), (Rect { c.markerStart, 0, 15, 7 }));
        auto strip = header->buttonCollectionView;
        // Four entries share nine fifteenths of the width less 23 points: at 375 that is (225 -
        // 23) / 4 = 50.5.
        const double side = (c.width * 9 / 15 - 23) / 4;
        strip->layoutIfNeeded();
        EXPECT_EQ(strip->frameForItemAtIndexPath(IndexPath::forItem(1, 0)).size, (Size { side, side }));
        // An album cell is a fifth of 63/75 of the width: at 375 that is 315 / 5 = 63.
        EXPECT_EQ(header->alumCollectionView()->frameForItemAtIndexPath(IndexPath::forItem(0, 0)).size,
            (Size { c.width * 63 / 75 / 5, c.width * 63 / 75 / 5 }));

        strip->tapItemAtIndexPath(IndexPath::forItem(1, 0));
        // Moves the test clock on 0.2 seconds before the offset and marker are read, to let the
        // move finish.
        m_env.advanceBy(seconds(0.2));
        EXPECT_EQ(header->scrollView->contentOffset(), (Point { c.width, 0 }));
        EXPECT_EQ(header->iconImage()->center().x, c.login);
        // Tapped while the second page shows, so a wrong jump to any other page would be seen.
        strip->tapItemAtIndexPath(IndexPath::forItem(2, 0));
        m_env.advanceBy(seconds(0.2));
        EXPECT_EQ(header->scrollView->contentOffset(), (Point { c.width, 0 })) << "the title entry changes nothing";
        EXPECT_EQ(header->iconImage()->center().x, c.login);
        strip->tapItemAtIndexPath(IndexPath::forItem(3, 0));
        m_env.advanceBy(seconds(0.2));
        EXPECT_EQ(header->scrollView->contentOffset(), (Point { 2 * c.width, 0 }));
        EXPECT_EQ(header->iconImage()->center().x, c.invite);
        strip->tapItemAtIndexPath(IndexPath::forItem(0, 0));
        m_env.advanceBy(seconds(0.2));
        EXPECT_EQ(header->scrollView->contentOffset(), (Point { 0, 0 }));
        EXPECT_EQ(header->iconImage()->center().x, c.album);

        // The next appearance puts the marker back.
        strip->tapItemAtIndexPath(IndexPath::forItem(1, 0));
        // The marker is left away from its start on purpose; otherwise the reset below would prove
        // nothing.
        m_env.advanceBy(seconds(0.2));
        m_centre->viewWillAppear(false);
        EXPECT_EQ(header->iconImage()->frame(), (Rect { c.markerStart, 0, 15, 7 }));
        m_env.runUntilIdle();
    }
}

// Takes the claim through its three states: no answer yet, claimable, claimed. The first answer is
// held back on the server, so showCentre cannot be used: it waits for canFetch to be set, and the
// sign-in steps are repeated here without that wait.
TEST_F(PersonCenterHeaderTest, TheClaimWorksOnlyWhileTheLastAnswerAllowsIt)
{
    FakeSchoolServer::Answer stalled = FakeSchoolServer::Answer::envelope(resultOk({ { "canFetch", 1 }, { "nextday", 2 }, { "loginDay", 5 }, { "scoreNum", 10 } }));
    stalled.stall = true;
    m_server.answer("POST", "app/homePage/continueLogin", stalled);
    answer("POST", "app/homePage/fetchScore", { { "result", 0 } });
    signInAs(Who::Parent);
    m_delegate->loginDone("");
    m_env.runUntilIdle();
    m_delegate->tabBarController()->setSelectedViewController(m_delegate->Nav4());
    auto centre = std::dynamic_pointer_cast<VLPersonCenterController>(m_delegate->userView());
    ASSERT_TRUE(centre);
    m_delegate->window()->layoutIfNeeded();
    // Waits until the request has reached the server, so the header exists and its state is still
    // unknown when the button is tapped.
    ASSERT_TRUE(waitFor([&] { return centre->header() && countOf("POST", "app/homePage/continueLogin") == 1; }));
    auto header = centre->header();

    // Before the first answer the claim button is inert.
    header->button()->sendActions(ControlEvent::TouchUpInside);
    m_env.runUntilIdle();
    // canFetch is an optional and stays empty until the server answers; that must count as not
    // claimable.
    EXPECT_FALSE(header->canFetch());
    EXPECT_EQ(countOf("POST", "app/homePage/fetchScore"), 0u);

    // Claimable: the days and the score show, and a tap claims the answer's score.
    answer("POST", "app/homePage/continueLogin", resultOk({ { "canFetch", 0 }, { "nextday", 3 }, { "loginDay", 6 }, { "scoreNum", 10 } }));
    m_server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return header->canFetch() == std::optional<std::string>("1"); }));
    EXPECT_EQ(header->daysLB()->text(), "5");
    EXPECT_EQ(header->button()->currentTitle(), "10");
    EXPECT_FALSE(header->makeLB()->isHidden());
    EXPECT_FALSE(header->nextDayLB());
    // Counted before the tap, so the later check measures just the requests the claim causes.
    const auto scores = countOf("GET", "member.do?currentScore");
    header->button()->sendActions(ControlEvent::TouchUpInside);
    // Claimed at once, then drawn claimed from the continuous-login state asked again.
    ASSERT_TRUE(waitFor([&] { return header->canFetch() == std::optional<std::string>("0") && header->nextDayLB(); }));
    auto claims = m_server.requestsTo("POST", "app/homePage/fetchScore");
    ASSERT_EQ(claims.size(), 1u);
    // The score sent is the scoreNum of the claimable answer, and 11 is the id signInAs gave the
    // user.
    EXPECT_EQ(claims[0].json()["score"], 10);
    EXPECT_EQ(claims[0].json()["userId"], 11);
    ASSERT_TRUE(waitFor([&] { return countOf("GET", "member.do?currentScore") >= scores + 2; })) << "the score before and after the claim";
    EXPECT_FALSE(header->button()->isEnabled());

    // Claimed: the grey look with the days to the next reward; a tap does nothing.
    EXPECT_TRUE(header->makeLB()->isHidden());
    ASSERT_TRUE(header->nextDayLB() && header->nextRewardLB());
    EXPECT_EQ(header->nextDayLB()->text(), "3天");
    EXPECT_EQ(header->nextRewardLB()->text(), "下次奖励");
    EXPECT_EQ(header->daysLB()->text(), "6");
    // Enabled by hand so that the button's disabled state cannot be what stops the tap; canFetch
    // at "0" has to stop it by itself.
    header->button()->setEnabled(true);
    header->button()->sendActions(ControlEvent::TouchUpInside);
    m_env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/homePage/fetchScore"), 1u);
}

// Covers the button's first look, the cut while typing, an empty entry, an accepted code and a
// refused one, in that order, because each step starts from the state the one before left.
TEST_F(PersonCenterHeaderTest, TheInviteCodeIsCutToEightUnitsAndGoesOnce)
{
    struct Start {
        const char* other;
        const char* title;
        bool enabled;
    };
    // A code of nothing but spaces counts as not filled in, so the button stays usable; any real
    // code turns it off.
    for (const Start& s : { Start { "", "填写邀请码", true }, Start { "   ", "填写邀请码", true }, Start { "Q7Q7", "已填写", false } }) {
        SCOPED_TRACE(s.other);
        signInAs(Who::Parent);
        // Set after signInAs, which empties it, and before loginDone builds the screen. showCentre
        // would sign in again and wipe it, so the steps are written out.
        UserInfo::sharedUserInfo()->otherInviteCode = s.other;
        m_delegate->loginDone("");
        m_env.runUntilIdle();
        m_delegate->tabBarController()->setSelectedViewController(m_delegate->Nav4());
        m_delegate->window()->layoutIfNeeded();
        auto centre = std::dynamic_pointer_cast<VLPersonCenterController>(m_delegate->userView());
        ASSERT_TRUE(centre && centre->header());
        EXPECT_EQ(centre->header()->btn()->currentTitle(), s.title);
        EXPECT_EQ(centre->header()->btn()->isEnabled(), s.enabled);
        m_env.runUntilIdle();
    }

    // The last start left the user with a code; signing in again empties it, so the button can be
    // tapped.
    auto header = shownHeader();
    ASSERT_TRUE(header);
    answer("POST", "app/creditMall/inviteCodeWrite", { { "result", 0 } });
    header->btn()->sendActions(ControlEvent::TouchUpInside);
    auto popup = invitePopup();
    ASSERT_TRUE(popup && header->field());
    EXPECT_EQ(popup->lbTitle()->text(), "填写邀请码");
    EXPECT_EQ(header->field()->tag(), 100);

    struct Typing {
        const char* typed;
        const char* kept;
    };
    // The limit counts UTF-16 units, not bytes or visible characters. Seven letters and an emoji
    // make 7 + 2 = 9 units, and the emoji goes whole instead of being split, leaving seven. Nine
    // Chinese characters are nine units and keep eight.
    for (const Typing& t : { Typing { "ABCDEFGHI", "ABCDEFGH" }, Typing { "ABCD1234", "ABCD1234" }, Typing { "ABCDEFG😀", "ABCDEFG" },
             Typing { "邀请码邀请码邀请码", "邀请码邀请码邀请" } }) {
        SCOPED_TRACE(t.typed);
        header->field()->setText("");
        header->field()->becomeFirstResponder();
        // The text goes in as typing into the focused field, because the cut is what happens to
        // typed input.
        header->field()->insertText(t.typed);
        EXPECT_EQ(header->field()->text(), t.kept);
    }

    // "确定" with an empty field sends nothing.
    header->field()->setText("");
    popup->rightBtn()->sendActions(ControlEvent::TouchUpInside);
    m_env.runUntilIdle();
    EXPECT_TRUE(toasted("邀请码不能为空"));
    EXPECT_FALSE(invitePopup()) << "the popup closed first";
    EXPECT_EQ(countOf("POST", "app/creditMall/inviteCodeWrite"), 0u);

    // Accepted: the button says so and is off, and the score is asked for again.
    header->btn()->sendActions(ControlEvent::TouchUpInside);
    // The earlier popup has closed, so the new one is looked up before its button is used.
    popup = invitePopup();
    ASSERT_TRUE(popup);
    header->field()->becomeFirstResponder();
    // Nine units typed; the request below must carry the eight that were kept.
    header->field()->insertText("K9K9K9K9X");
    const auto scores = countOf("GET", "member.do?currentScore");
    popup->rightBtn()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitFor([&] { return toasted("输入成功，您将获得积分奖励"); }));
    auto sent = m_server.requestsTo("POST", "app/creditMall/inviteCodeWrite");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json()["inviteCode"], "K9K9K9K9");
    EXPECT_EQ(header->btn()->currentTitle(), "已填写");
    EXPECT_FALSE(header->btn()->isEnabled());
    // Two more score requests than before the confirmation are expected, so a single refresh would
    // not do.
    ASSERT_TRUE(waitFor([&] { return countOf("GET", "member.do?currentScore") >= scores + 2; }));

    // The account's record has learnt the code, so a header drawn from it offers no second claim.
    EXPECT_EQ(UserInfo::sharedUserInfo()->otherInviteCode, "K9K9K9K9");

    // Signed in afresh, a refused code keeps the button as it was and shows why.
    auto fresh = shownHeader();
    ASSERT_TRUE(fresh);
    answer("POST", "app/creditMall/inviteCodeWrite", { { "result", 1 }, { "failInfo", "邀请码不存在" } });
    // Calls the request directly, without popup or field, since just the handling of the refusal
    // matters here.
    fresh->loadInviteCodeData("ZZZZ");
    ASSERT_TRUE(waitFor([&] { return toasted("邀请码不存在"); }));
    EXPECT_EQ(fresh->btn()->currentTitle(), "填写邀请码");
    EXPECT_EQ(json::intValue(fresh->dictionary(), "result"), 1);
}

// Follows a chosen picture along its whole way: a signed address is asked for, the bytes are put
// there, the name is stored on the server, and the header shows it. Both ways out without a
// picture and both failures are checked too.
TEST_F(PersonCenterHeaderTest, ANewBackgroundIsUploadedUnderADatedNameAndStoredOnTheServer)
{
    struct PopCall {
        int style;
        bool needCrop;
        int cropType;
    };
    std::vector<PopCall> pops;
    int dismissed = 0;
    AppSeams::shared().showSelectPhotoPopWithCrop = [&](const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate>,
                                                        int style, bool needCrop, int cropType) {
        EXPECT_TRUE(std::dynamic_pointer_cast<VLPersonCenterController>(screen));
        pops.push_back({ style, needCrop, cropType });
    };
    AppSeams::shared().dismissSelectPhotoPop = [&] { ++dismissed; };
    const std::string base = m_server.baseUrl();
    // Answers each requested key with an address on the fake server that carries the key as its
    // `name` query, so the later PUT shows which object it was signed for.
    m_server.respond("POST", "member.do?ossUrl", [base](const FakeSchoolServer::Request& request) {
        Json urls = Json::object();
        const Json body = request.json();
        for (const auto& key : body["keys"])
            urls[key["name"].get<std::string>()] = base + "oss?name=" + key["name"].get<std::string>();
        return FakeSchoolServer::Answer::envelope(resultOk(urls));
    });
    m_server.respond("PUT", "oss", [](const FakeSchoolServer::Request&) { return FakeSchoolServer::Answer::text(""); });
    answer("POST", "app/homePage/photourlUpdate", { { "result", 0 } });
    auto header = shownHeader();
    ASSERT_TRUE(header);

    header->backImageHandelAction();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0].style, 2);
    EXPECT_TRUE(pops[0].needCrop);
    EXPECT_EQ(pops[0].cropType, 1);

    // No picture: nothing is uploaded, the tab bar shows again.
    m_delegate->tabBarController()->tabBar()->setHidden(true);
    header->selectOk({});
    EXPECT_FALSE(m_delegate->tabBarController()->tabBar()->isHidden());
    EXPECT_EQ(dismissed, 1);
    m_delegate->tabBarController()->tabBar()->setHidden(true);
    header->selectCancel();
    EXPECT_FALSE(m_delegate->tabBarController()->tabBar()->isHidden());

    // The clock at the wall time, which the name must give in local time as `date` prints it.
    const std::string before = runCommand("date +%Y%m%d%H%M%S");
    // The app's clock is set between the two `date` readings, so the time in the name must fall
    // between `before` and `after`.
    m_env.clock().setWallTime(std::stod(runCommand("date +%s")));
    header->selectOk({ Image::imageWithColor(Color::rgb(200, 40, 40)) });
    ASSERT_TRUE(waitFor([&] { return countOf("POST", "app/homePage/photourlUpdate") == 1 && toasted("上传成功"); }));
    const std::string after = runCommand("date +%Y%m%d%H%M%S");
    // Exactly one signing request in the whole test so far, so the empty selection above sent
    // none.
    EXPECT_EQ(countOf("POST", "member.do?ossUrl"), 1u);
    auto update = m_server.requestsTo("POST", "app/homePage/photourlUpdate").at(0).json();
    const std::string name = update["url"].get<std::string>();
    std::smatch parts;
    // The name is a 14-digit local time followed by at least one more digit; the first group takes
    // exactly the time.
    ASSERT_TRUE(std::regex_match(name, parts, std::regex(R"(/userCenter/image(\d{14})\d+\.jpg)"))) << name;
    // Fixed-width digits from year down to second sort as text in time order, so string comparison
    // is enough. The cut to 14 drops whatever follows the digits in the command's output.
    EXPECT_GE(parts[1].str(), before.substr(0, 14));
    EXPECT_LE(parts[1].str(), after.substr(0, 14));
    EXPECT_EQ(update["type"], 0);
    EXPECT_EQ(update["account"], "13800000001");
    auto puts = m_server.requestsTo("PUT", "oss");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].queryValue("name"), name) << "the address signed for the object";
    EXPECT_EQ(puts[0].headers.get("Content-Type").value_or(""), "image/jpg");
    // FF D8 is the marker that opens every JPEG stream, so the body is an encoded picture and not
    // just labelled as one.
    EXPECT_EQ(puts[0].body.substr(0, 2), std::string("\xFF\xD8")) << "a JPEG";
    EXPECT_EQ(header->backImageView->imageUrl(), UserInfo::getImgUrl(Json(name)));

    // A refused address update and a failed upload both say so.
    answer("POST", "app/homePage/photourlUpdate", { { "result", 1 }, { "failInfo", "背景保存失败" } });
    // The upload itself still succeeds here; just the storing of the name is refused, so the
    // message must be the server's own.
    header->selectOk({ Image::imageWithColor(Color::rgb(40, 40, 200)) });
    ASSERT_TRUE(waitFor([&] { return toasted("背景保存失败"); }));
    EXPECT_EQ(countOf("POST", "app/homePage/photourlUpdate"), 2u);
    // Called directly, as the fake server accepts every PUT in this test.
    header->uploadFailed();
    EXPECT_TRUE(toasted("上传失败，请稍后重试"));
}

}
}
