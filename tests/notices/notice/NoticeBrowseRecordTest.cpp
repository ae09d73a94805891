// The read and unread records: the counts, the grid and the contact card with its call buttons.
#include "tests/notices/NoticeFixture.h"

#include "notices/notice/NoticeBrowseRecordCell.h"
#include "notices/notice/NoticeBrowseRecordService.h"
#include "notices/notice/NoticeBrowseRecordView.h"
#include "notices/notice/NoticeBrowseRecordViewController.h"
#include "widgets/popups/PersonContactRecord.h"

#include "widgets/popups/AttendanceUserInfoPop.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorlo::test {
namespace {

// Scripts a fake school server by request body and drives the browse record screen against it,
// from its first labels to the opened dial address. The fixture's handler answers both lists,
// built from `person`, and the first test waits for them before it calls the grid's delegate
// methods and taps the card's buttons. The second test sends an older service request whose
// answers go to the same unread grid, so its cases build on one another's state. The last test
// needs no server or fixture and checks the dial address function alone.
Json person(int n, int userType = 0)
{
    // The gaps are deliberate: a blank fatherPhone, a null motherName and no motherPhone key at
    // all. The card test relies on them for its "无号码" texts and its empty third name.
    return { { "userId", n }, { "name", "孩子" + std::to_string(n) }, { "className", "大一班" }, { "level", n }, { "userType", userType },
        { "guardian", "外婆" }, { "guardianPhone", "13800000001" }, { "fatherName", "爸爸" }, { "fatherPhone", "" }, { "motherName", nullptr } };
}

class NoticeBrowseRecordTest : public NoticeFixture {
protected:
    NoticeBrowseRecordTest()
    {
        // One handler serves both lists, because the two requests differ only in "type". The
        // totals, 7 and 15, differ from the opener's 3 and 12, so a label that still shows an
        // opener's count is caught.
        server.respond("POST", "app/garden/getReadUnReadList", [](const FakeSchoolServer::Request& request) {
            Json body = request.json();
            Json records = Json::array();
            bool unread = body["type"] == 1;
            // Pages after the first get an empty list with result 0, so asking for more never
            // repeats a person.
            if (body["pageIndex"] == 1)
                for (int n = 1; n <= (unread ? 7 : 2); ++n)
                    records.push_back(person(n, n == 1 ? 1 : 0));
            if (unread && body["pageIndex"] == 1) {
                // The first unread person has userType 1 and an emergency contact. The phone
                // carries spaces, hyphens and trailing text, so the test can see that only
                // "+8613800000002" reaches the dial address.
                records[0]["emergencyContactPerson"] = "李先生";
                records[0]["emergencyContactPhone"] = "+86 138-0000-0002;reboot";
            }
            return Answer::envelope({ { "result", 0 }, { "resultInfo", records }, { "total", unread ? 7 : 15 } });
        });
    }
};

TEST_F(NoticeBrowseRecordTest, CountsGridAndCard)
{
    auto screen = std::make_shared<NoticeBrowseRecordViewController>(Json(11), 0, 12, 3);
    // The opener's counts show before any answer can have arrived.
    screen->view();
    EXPECT_EQ(screen->readLabel()->attributedText().value_or(AttributedString()).string(), "已读（12）");
    EXPECT_EQ(screen->notReadLabel()->attributedText().value_or(AttributedString()).string(), "未读（3）");
    show(screen);
    auto unread = screen->notReadCollectionView();
    auto read = screen->readCollectionView();
    // Each list has its own request and either answer may come first, so the wait covers both.
    ASSERT_TRUE(waitFor([&] { return unread->dataArr().size() == 7 && read->dataArr().size() == 2; }));
    // The read count comes from the answer's total: 15, though only 2 rows arrived.
    EXPECT_EQ(screen->readLabel()->attributedText().value_or(AttributedString()).string(), "已读（15）");
    EXPECT_EQ(screen->notReadLabel()->attributedText().value_or(AttributedString()).string(), "未读（7）");
    auto requests = server.requestsTo("POST", "app/garden/getReadUnReadList");
    // One request per list; neither grid has asked for a second page by now.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.json()["serviceId"], 11);
        EXPECT_EQ(request.json()["serviceType"], 0);
    }

    // 7 people fill 9 cells; the last two are blank and take no tap.
    EXPECT_EQ(unread->numberOfItemsInSection(*unread, 0), 9);
    // Items 7 and 8 are the blanks; the last one stands for both here.
    auto blank = std::dynamic_pointer_cast<NoticeBrowseRecordCell>(unread->cellForItemAtIndexPath(*unread, IndexPath::forItem(8, 0)));
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->name->isHidden());
    EXPECT_FALSE(unread->shouldSelectItemAtIndexPath(*unread, IndexPath::forItem(8, 0)));
    auto second = std::dynamic_pointer_cast<NoticeBrowseRecordCell>(unread->cellForItemAtIndexPath(*unread, IndexPath::forItem(1, 0)));
    EXPECT_EQ(second->name->text(), "孩子2\n大一班");

    // A teacher's card: the emergency contact first; a dial address of the number's digits only.
    unread->didSelectItemAtIndexPath(*unread, IndexPath::forItem(0, 0));
    auto card = unread->alertView();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->firstLinkmanlabel->text(), "紧急联系人");
    EXPECT_EQ(card->firstLinkmanValueLabel->text(), "李先生");
    EXPECT_TRUE(card->leftBtn->isHidden() && card->rightBtn->isHidden() && card->buttonBackground->isHidden());
    card->firstLinkmanCallBtn->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(Application::shared().openedURLs().size(), 1u);
    EXPECT_EQ(Application::shared().openedURLs()[0], "tel://+8613800000002");
    EXPECT_EQ(card->secondLinkmanPhoneLabel->text(), "无号码");
    EXPECT_EQ(card->thirdLinkmanPhoneLabel->text(), "无号码");
    EXPECT_EQ(card->thirdLinkmanValueLabel->text(), "");
    // A contact without a number opens nothing: the count stays at the 1 left by the emergency
    // call.
    card->secondLinkmanCallBtn->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(Application::shared().openedURLs().size(), 1u);

    // A parent's card keeps the guardian in the first row.
    unread->didSelectItemAtIndexPath(*unread, IndexPath::forItem(1, 0));
    EXPECT_EQ(unread->alertView()->firstLinkmanValueLabel->text(), "外婆");
    EXPECT_EQ(unread->alertView()->firstLinkmanPhoneLabel->text(), "13800000001");
}

// The older request for a page of readers: its query, and what the page does with each answer.
TEST_F(NoticeBrowseRecordTest, TheOlderReadersRequestAndItsAnswers)
{
    auto screen = std::make_shared<NoticeBrowseRecordViewController>(Json(11), 0, 12, 3);
    show(screen);
    auto unread = screen->notReadCollectionView();
    // The older request's answers land in this same grid, so the first page must be in and the
    // pager idle before the cases start.
    ASSERT_TRUE(waitFor([&] { return unread->dataArr().size() == 7 && !unread->listPager().isLoading(); }));
    ASSERT_TRUE(unread->footer());
    Answer dropped = Answer::envelope({ { "result", 0 } });
    dropped.dropConnection = true;
    struct Case {
        const char* name;
        Answer answer;
        std::size_t rows;
        bool footer;
        std::vector<std::string> toasts;
    };
    // The order matters, since the grid is shared. The first case adds 2 people to the 7, giving
    // 9; the second removes the footer, and the later cases expect those 9 rows and the missing
    // footer to stay as they are.
    std::vector<Case> cases {
        { "a page", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ person(8), person(9) }) } }), 9, true, {} },
        { "no more", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }), 9, false, { "没有更多数据啦" } },
        { "signed elsewhere", Answer::envelope({ { "result", 5 } }), 9, false, { "此账号已在其他手机登录，请退出重新登录！" } },
        { "unreachable", dropped, 9, false, { "数据获取失败，请检查网络连接" } },
    };
    auto user = UserInfo::sharedUserInfo();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that `at(0)` below is this case's request and the toasts are
        // its own.
        server.clearRequests();
        server.answer("GET", "notice/getNoticeBrowerReport", c.answer);
        env.toasts.clear();
        auto service = std::make_shared<NoticeBrowseRecordService>(std::static_pointer_cast<BaseServiceDelegate>(unread));
        service->getBrowseRecord(std::string(32, 'a'), user->userId, user->userType, user->schoolId, Json(11), 1, 2);
        ASSERT_TRUE(waitFor([&] { return env.toasts.size() == c.toasts.size() && unread->dataArr().size() == c.rows && (unread->footer() != nullptr) == c.footer; }));
        // Running the remaining work and checking again catches a second toast or extra rows that
        // arrive just after the wait was satisfied.
        env.runUntilIdle();
        EXPECT_EQ(unread->dataArr().size(), c.rows);
        EXPECT_EQ(unread->footer() != nullptr, c.footer);
        EXPECT_EQ(env.toasts, c.toasts);
        auto request = server.requestsTo("GET", "notice/getNoticeBrowerReport").at(0);
        // The whole string is compared, so a parameter that is renamed, added or moved fails here.
        EXPECT_EQ(request.query, "imei=" + std::string(32, 'a') + "&userId=2002&userType=1&schoolId=3&noticeId=11&browseType=1&pageNo=2");
    }
}

TEST(PersonContactRecordTest, TheDialAddressKeepsDigitsAndALeadingPlus)
{
    struct Case {
        const char* phone;
        const char* url;
    };
    for (const Case& c : std::vector<Case> { { "13800000001", "tel://13800000001" }, { "+86 (138) 0000-0001", "tel://+8613800000001" },
             { "138+0000", "tel://1380000" }, { "1380000;@evil/x?y", "tel://1380000" }, { "无", "" }, { "+", "" } }) {
        EXPECT_EQ(PersonContactRecord::dialUrl(c.phone), c.url) << c.phone;
    }
}

}
}
