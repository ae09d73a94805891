// Every activity request once as the server receives it: path, body or form, keys and JSON types,
// and the tag its answer comes back with; the pay-password digest never reaches a log line.
#include "activities/ActivityDealService.h"
#include "activities/ActivityDetailService.h"
#include "activities/ActivityMessageService.h"
#include "activities/ActivityService.h"
#include "activities/ActivityWorkServoce.h"
#include "activities/ActivityWorkSharePage.h"

#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"
#include "tests/core/RequestFixture.h"
#include "tests/support/BaseUrlServer.h"

#include "platform/foundation/Settings.h"

#include <cstdlib>
#include <functional>

namespace vorlo::test {
namespace {

// Runs the activity services against a local fake server and compares what arrives there with the
// expected JSON. The constructor points the base URL at that server, fills the logged-in user and
// captures the log; the services then take their session keys from that user. In the table test a
// request goes out, its answer returns through the recording delegate, and the body the server
// recorded is read back. The user, the log sink and the settings are process-wide, so the set-up
// must come before the first request.
class ActivityRequestsTest : public ::testing::Test {
protected:
    ActivityRequestsTest()
    {
        ::setenv("VORLO_BASE_URL", server.baseUrl().c_str(), 1);
        // The address was just put in the environment, so the settings have to be read again
        // before a service builds a URL.
        Settings::reload();
        // The server is shared between tests; leftover requests would spoil the counts of exactly
        // one request further down.
        server.clearScripts();
        server.clearRequests();
        auto user = UserInfo::sharedUserInfo();
        user->account = "13900003003";
        user->userId = 3003;
        user->userType = 0;
        user->schoolId = 3;
        user->classId = "5";
        // At Debug, lines below Info reach the sink too, so the search for the password digest
        // covers them as well.
        Log::setLevel(LogLevel::Debug);
        Log::setSink([this](LogLevel, std::string_view tag, std::string_view text) { log += std::string(tag) + ": " + std::string(text) + "\n"; });
    }
    ~ActivityRequestsTest() override
    {
        // The sink captures this fixture and appends to its log member, so it has to be detached
        // before the members are destroyed.
        Log::setSink(nullptr);
        Log::setLevel(LogLevel::Info);
        UserInfo::clearUserInfo();
    }

    TestEnvironment env;
    // A reference to a server that outlives the test. Members are built in this order, so env
    // exists before the server is asked for and the constructor body can already use both.
    FakeSchoolServer& server { baseUrlServer() };
    // Held here because the table's services are temporaries: their last visible owner is gone as
    // soon as the send function returns, and the answer must still arrive at this delegate.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::string log;
};

// The device id goes out as its MD5 digest, under the key imei.
const std::string digest() { return MD5::md5(DeviceIdTool::UDID16()); }

TEST_F(ActivityRequestsTest, EachOperationSendsItsPathKeysAndTypes)
{
    // The four keys that many operations take from the logged-in user and the device rather than
    // from their arguments. The ids are numbers, the account is a text.
    const Json session = { { "imei", digest() }, { "account", "13900003003" }, { "userId", 3003 }, { "userType", 0 } };
    // Copies the session and lays the extra keys over it, so a key given in both would take the
    // extra value; session itself stays unchanged for the next row.
    auto with = [&](Json extra) {
        Json body = session;
        for (auto& [key, value] : extra.items())
            body[key] = value;
        return body;
    };
    // One row is one call: send receives the delegate, builds the service and fires the request;
    // path, tag and body are what must come of it.
    struct Case {
        const char* path;
        int tag;
        std::function<void(const std::shared_ptr<RecordingDelegate>&)> send;
        Json body;
    };
    // Some arguments do not reach the body as given. The list of activities sends no key for its
    // fourth argument, the detail sends the session's imei and account instead of "x" and "y", and
    // the award list is called with 4 but sends sortFlag 2. An absent optional leaves its key out
    // instead of sending null, as the two saveReply rows show. The work detail keeps the id as the
    // text "501". Two operations may share a path and differ by tag, as with 4202 and 4211.
    const std::vector<Case> cases {
        { "app/action/getActivityList", 4200,
            [](auto d) { std::make_shared<ActivityService>(d)->getService("imei-arg", "acc-arg", 3, Json(1), 2); },
            { { "imei", "imei-arg" }, { "account", "acc-arg" }, { "schoolId", 3 }, { "page", 2 }, { "userId", 3003 }, { "userType", 0 } } },
        { "app/action/getMyselfWorks", 4203,
            [](auto d) { std::make_shared<ActivityService>(d)->getMyWorkListService(1, 4004, 0, std::nullopt); },
            { { "account", "13900003003" }, { "imei", digest() }, { "userId", 4004 }, { "userType", 0 }, { "page", 1 } } },
        { "app/action/getMyselfWorks", 4203,
            [](auto d) { std::make_shared<ActivityService>(d)->getMyWorkListService(2, 3003, 0, Json(77)); },
            { { "account", "13900003003" }, { "imei", digest() }, { "userId", 3003 }, { "userType", 0 }, { "page", 2 }, { "activityId", 77 } } },
        { "app/action/saveWorkInfo", 4204,
            [](auto d) {
                // The work is given by position: activity, user, user type, activity type, then
                // the texts. Empty texts are still sent as keys with an empty value.
                std::make_shared<ActivityService>(d)->commitWorkService("i", "a", { 77, 3003, 0, 2, "", "文字", "", "小明妈妈" });
            },
            { { "imei", "i" }, { "account", "a" }, { "activityId", 77 }, { "userId", 3003 }, { "userType", 0 }, { "activityType", 2 },
                { "activityVideoLogoUrl", "" }, { "activityProductDes", "文字" }, { "activityProductUrl", "" }, { "username", "小明妈妈" } } },
        { "app/action/hotRecommend", 4221, [](auto d) { std::make_shared<ActivityService>(d)->activityHotRecommend(77, 1); },
            with({ { "activityId", 77 }, { "currentPage", 1 } }) },
        { "app/action/saveRecommendProduct", 4223,
            [](auto d) { std::make_shared<ActivityService>(d)->activitysaveRecommend(77, 501, MD5::md5("135790")); },
            with({ { "activityId", 77 }, { "productId", 501 }, { "payPassword", MD5::md5("135790") } }) },
        { "app/activity/savePraiseOrCollection", 4135, [](auto d) { std::make_shared<ActivityDealService>(d)->praise(501, 4004, 0); },
            with({ { "productId", 501 }, { "toUserId", 4004 }, { "toUserType", 0 }, { "opeType", 0 } }) },
        { "static/addCollContent", 4136, [](auto d) { std::make_shared<ActivityDealService>(d)->collect(501); },
            with({ { "typeId", 501 }, { "infoType", 5 } }) },
        { "static/shareProduct", 420812,
            [](auto d) {
                // This body carries the user's id and type but neither imei nor account. The
                // number 12 passed along ends up in the tag, written after 4208, which gives
                // 420812.
                ActivityDealService::Share share;
                share.productId = 501;
                share.type = 0;
                share.nickname = "小红妈妈";
                share.time = "2026-05-04 09:00:00";
                std::make_shared<ActivityDealService>(d)->shareProduct(share, 12);
            },
            { { "userId", 3003 }, { "userType", 0 }, { "productId", 501 }, { "type", 0 }, { "time", "2026-05-04 09:00:00" }, { "nickname", "小红妈妈" } } },
        { "app/action/myPraiseList", 4225, [](auto d) { std::make_shared<ActivityMessageService>(d)->getPraiseList(2); }, with({ { "currentPage", 2 } }) },
        { "app/action/myReplyList", 4224, [](auto d) { std::make_shared<ActivityMessageService>(d)->getReplyList(1); }, with({ { "currentPage", 1 } }) },
        { "app/action/getUnreadNewsCount", 4226, [](auto d) { std::make_shared<ActivityMessageService>(d)->getUnreadNewsCount(std::nullopt); },
            session },
        { "app/action/getUnreadNewsCount", 4226,
            [](auto d) { std::make_shared<ActivityMessageService>(d)->getUnreadNewsCount(std::string("2026-05-04 09:00:00")); },
            with({ { "lastTime", "2026-05-04 09:00:00" } }) },
        { "app/action/getActivityDetail", 4201, [](auto d) { std::make_shared<ActivityDetailService>(d)->getActivityDetailService("x", "y", 77); },
            with({ { "schoolId", 3 }, { "classId", "5" }, { "activityId", 77 } }) },
        { "app/action/getProductList", 4202,
            [](auto d) { std::make_shared<ActivityWorkServoce>(d)->getWorkListService("i", "a", 0, 3003, 1, 2, 77); },
            { { "imei", "i" }, { "account", "a" }, { "userType", 0 }, { "userId", 3003 }, { "sortFlag", 1 }, { "page", 2 }, { "activityId", 77 } } },
        { "app/action/getProductList", 4211,
            [](auto d) { std::make_shared<ActivityWorkServoce>(d)->getAwardWorkListService("i", "a", 0, 3003, 4, 1, 77); },
            { { "imei", "i" }, { "account", "a" }, { "userType", 0 }, { "userId", 3003 }, { "sortFlag", 2 }, { "page", 1 }, { "activityId", 77 } } },
        { "app/action/getProductDetail", 4138, [](auto d) { std::make_shared<ActivityWorkServoce>(d)->getWorkDetal("501"); },
            with({ { "productId", "501" } }) },
        { "app/action/productDetailReply", 4133, [](auto d) { std::make_shared<ActivityWorkServoce>(d)->getCommentList(501, 1); },
            with({ { "productId", 501 }, { "currentPage", 1 } }) },
        { "app/action/saveReply", 4134,
            [](auto d) { std::make_shared<ActivityWorkServoce>(d)->saveComment(501, std::nullopt, std::nullopt, "好看", std::nullopt); },
            with({ { "productId", 501 }, { "content", "好看" } }) },
        { "app/action/saveReply", 4134, [](auto d) { std::make_shared<ActivityWorkServoce>(d)->saveComment(501, 4004, 0, "谢谢", 9001); },
            with({ { "productId", 501 }, { "content", "谢谢" }, { "toUserId", 4004 }, { "toUserType", 0 }, { "replyId", 9001 } }) },
        { "app/action/recommendJudge", 4137, [](auto d) { std::make_shared<ActivityWorkServoce>(d)->activityRecommendJudge(77); },
            with({ { "activityId", 77 } }) },
        { "app/action/chooseRecommendProduct", 4222, [](auto d) { std::make_shared<ActivityWorkServoce>(d)->selectRecommandWork(77, 3); },
            with({ { "activityId", 77 }, { "currentPage", 3 } }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.tag));
        // Some paths occur in several rows, so requests and events are emptied before each send; a
        // leftover event would end the wait below at once and be taken for this row's answer.
        server.clearRequests();
        server.answer("POST", c.path, FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
        delegate->events.clear();
        c.send(delegate);
        // An assertion and not an expectation, since the lines below read events[0], which does
        // not exist if nothing came within 20 seconds.
        ASSERT_TRUE(env.runUntil([&] { return !delegate->events.empty(); }, seconds(20)));
        EXPECT_TRUE(delegate->events[0].complete);
        EXPECT_EQ(delegate->events[0].tag, c.tag);
        auto sent = server.requestsTo("POST", c.path);
        ASSERT_EQ(sent.size(), 1u);
        // Equal JSON: the same keys with the same types (numbers stay numbers, texts texts).
        EXPECT_EQ(sent[0].json(), c.body);
    }
    // The log holds the lines of all rows, including the one that sent payPassword, so both the
    // key's name and the digest itself are searched for.
    EXPECT_EQ(log.find("payPassword"), std::string::npos);
    EXPECT_EQ(log.find(MD5::md5("135790")), std::string::npos);
}

TEST_F(ActivityRequestsTest, TheSharePageOfAWorkSendsEveryKeyAndTellsTheWorkItWasFor)
{
    server.answer("POST", "static/shareProduct", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "htmlUrl", "http://s/1" } } } }));
    const Json work = { { "activityProductId", 501 }, { "activityType", 1 }, { "productNickName", "小红妈妈" }, { "activityVideoLogoUrl", "v/c.jpg" },
        { "activityTitle", "我的家乡" } };
    // Stays empty until the callback runs, which makes it both the end of the wait and the record
    // of which work was handed back.
    std::optional<Json> answeredFor;
    ActivityWorkSharePage::request(work, [&](const Json&, const Json& asked) { answeredFor = asked; }, [] {});
    ASSERT_TRUE(env.runUntil([&] { return answeredFor.has_value(); }, seconds(20)));
    EXPECT_EQ(*answeredFor, work);
    auto sent = server.requestsTo("POST", "static/shareProduct");
    ASSERT_EQ(sent.size(), 1u);
    Json body = sent[0].json();
    {
        // For the session keys only their presence is checked, not their values.
        for (const char* key : { "imei", "account", "userType", "userId", "schoolId", "classId" })
            EXPECT_TRUE(body.contains(key)) << key;
        // The work's own keys are renamed on the way: activityProductId becomes productId,
        // activityType becomes type, and productNickName is sent twice, as nickname and as name.
        EXPECT_EQ(body["productId"], 501);
        EXPECT_EQ(body["type"], 1);
        EXPECT_EQ(body["nickname"], "小红妈妈");
        EXPECT_EQ(body["name"], "小红妈妈");
        EXPECT_EQ(body["videoLogoUrl"], "v/c.jpg");
        // What the work does not have is sent as an empty text. A key left out would fail here
        // too, because reading it from this JSON object yields null, which is not equal to "".
        for (const char* key : { "imgLogoUrl", "productUrl", "time", "productDes" })
            EXPECT_EQ(body[key], "") << key;
    }
    // The share type is 0 although the work's type is 1, and the missing description becomes an
    // empty text.
    EXPECT_EQ(ActivityWorkSharePage::shareArguments(work, "http://s/1"),
        (Json { { "shareData", "http://s/1" }, { "shareTitle", "我的家乡" }, { "shareText", "" }, { "shareLogoUrl", "v/c.jpg" }, { "shareType", 0 } }));
    // The number follows 4208 here too, so 0 gives 42080. The praise tag 4135 must not be taken
    // for a share.
    EXPECT_EQ(ActivityDealService::shareTag(0), 42080);
    EXPECT_TRUE(ActivityDealService::isShareTag(42080));
    EXPECT_FALSE(ActivityDealService::isShareTag(4135));
}

}
}
