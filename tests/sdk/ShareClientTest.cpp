/*
 * Checks sharing, logging in, unbinding and return links of the share client. Each of the first
 * three is answered on the main loop with a response code, which a test picks beforehand for the
 * next request or as the default; so tests queue several requests, run the loop once and compare
 * the codes in order. Registration, share items and accounts live in the client object, so each
 * test builds and configures its own. An unregistered platform still gets an answer, though not a
 * 200.
 */
#include "platform/sdk/share/ShareClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

struct FinishDelegate : ShareUIDelegate {
    std::vector<ShareResponse> responses;
    void didFinishShare(const ShareResponse& response) override { responses.push_back(response); }
};

const std::string kQQId = "1104567890", kQQKey = "qqKey1234567890a", kWxId = "wx0123456789abcdef",
                  kWxSecret = "0123456789abcdef0123456789abcdef", kSinaKey = "1234567890";

// Three set calls register five platform names, as KeepsRegistrationsItemsAndActivations spells
// out; "tencent" stays without a handler and serves as the unreachable one.
void configure(ShareClient& client)
{
    client.setAppKey("0123456789abcdef01234567");
    client.setQQ(kQQId, kQQKey, "http://share.example/app");
    client.setWeChat(kWxId, kWxSecret, "http://share.example/app");
    client.setSinaWeibo(kSinaKey, "http://share.example/sina2/callback");
}

}

TEST(ShareClient, SharesCompleteWithTheChosenCodeOnTheMainLoop)
{
    test::TestEnvironment env;
    ShareClient client;
    configure(client);
    auto delegate = std::make_shared<FinishDelegate>();
    // Set before the share, because the record of a share carries the item that its platform had.
    client.setShareItem(SharePlatform::wechatTimeline, { "http://s/1", "标题" });

    client.share(SharePlatform::wechatTimeline, "看看", { "", "http://img/1.jpg" }, {}, delegate);
    // Falls between two queued shares: the first keeps its 200, the second takes 5052, and the
    // third is back to its own answer. A code thus belongs to the call that follows, not to the
    // moment of delivery.
    client.setNextResponseCode(5052);
    client.share(SharePlatform::sina, "看看,http://s/1", { "shareLogo", "" }, {}, delegate);
    client.share(SharePlatform::tencent, "看看", { "shareLogo", "" }, {}, delegate);
    EXPECT_TRUE(delegate->responses.empty());
    env.runUntilIdle();

    ASSERT_EQ(delegate->responses.size(), 3u);
    EXPECT_EQ(delegate->responses[0].responseCode, 200);
    EXPECT_EQ(delegate->responses[1].responseCode, 5052);
    EXPECT_NE(delegate->responses[2].responseCode, 200) << "a platform without a registered handler cannot be reached";
    // The record also holds the share that could not reach its platform, hence three entries.
    auto& shares = client.shares();
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_EQ(shares[0].image.url, "http://img/1.jpg");
    ASSERT_TRUE(shares[0].item);
    EXPECT_EQ(shares[0].item->title, "标题");
    EXPECT_EQ(shares[1].text, "看看,http://s/1");
    EXPECT_EQ(shares[1].image.localName, "shareLogo");
}

TEST(ShareClient, LoginStoresTheAccountAndUnbindingRemovesIt)
{
    test::TestEnvironment env;
    ShareClient client;
    configure(client);
    // Only chooses what a successful login will bring; account() stays without a value until then.
    client.setLoginAccount("qq", { "小明", "usid-1", "http://icon/1", "token-secret-1" });
    std::vector<int> codes;
    auto record = [&](const ShareResponse& r) { codes.push_back(r.responseCode); };

    client.setNextResponseCode(5052);
    client.login("qq", {}, record);
    env.runUntilIdle();
    // The chosen account survives the cancelled attempt, since the next login stores it without
    // setting it again.
    EXPECT_FALSE(client.account("qq")) << "a cancelled login stores nothing";

    client.login("qq", {}, record);
    client.login("wxsession", {}, record);
    env.runUntilIdle();
    ASSERT_TRUE(client.account("qq"));
    EXPECT_EQ(client.account("qq")->usid, "usid-1");
    EXPECT_FALSE(client.account("wxsession")) << "no account was chosen for WeChat";

    // Used up by one call, so the second unbinding goes through and removes the account.
    client.setNextResponseCode(500);
    client.revokeAuthorization("qq", record);
    env.runUntilIdle();
    EXPECT_TRUE(client.account("qq")) << "a refused unbinding keeps the account";
    client.revokeAuthorization("qq", record);
    env.runUntilIdle();
    EXPECT_FALSE(client.account("qq"));
    // In order: cancelled login, QQ login, WeChat login without an account, refused unbinding,
    // accepted unbinding.
    EXPECT_EQ(codes, (std::vector<int> { 5052, 200, 500, 500, 200 }));
}

TEST(ShareClient, TakesOnlyItsOwnReturnUrls)
{
    test::TestEnvironment env;
    ShareClient client;
    configure(client);
    struct Case {
        std::string url;
        bool mine;
    };
    // A scheme matches whatever its case, but the whole id has to be right, so "tencent999" is
    // refused. The WeChat scheme alone is not enough either: payment returns use it with the host
    // "pay", and those must be left for the payment client.
    for (auto& c : { Case { client.returnUrl("qq"), true }, Case { client.returnUrl("wxsession", "oauth"), true },
             Case { client.returnUrl("sina"), true }, Case { "TENCENT" + kQQId + "://share?x=1", true },
             Case { kWxId + "://pay?result=success", false }, Case { "wxother://share", false }, Case { "no-scheme", false },
             Case { "tencent999://share", false } }) {
        EXPECT_EQ(client.handleOpenURL(c.url), c.mine) << c.url;
    }
    ShareClient unconfigured;
    EXPECT_EQ(unconfigured.returnUrl("qq"), "");
    // With no QQ id set, the bare word "tencent" must not pass for the client's own scheme.
    EXPECT_FALSE(unconfigured.handleOpenURL("tencent://share"));
}

TEST(ShareClient, KeepsRegistrationsItemsAndActivations)
{
    test::TestEnvironment env;
    ShareClient client;
    EXPECT_FALSE(client.isRegistered("qzone"));
    configure(client);
    // setQQ covers "qq" and "qzone", and setWeChat covers "wxsession" and "wxtimeline".
    for (auto* platform : { "qq", "qzone", "wxsession", "wxtimeline", "sina" })
        EXPECT_TRUE(client.isRegistered(platform)) << platform;
    EXPECT_FALSE(client.isRegistered("tencent"));
    EXPECT_TRUE(client.hasAppKey());

    EXPECT_FALSE(client.shareItem("qq"));
    client.setShareItem("qq", { "http://a", "A" });
    // Replaces the title inside the stored item and leaves its url alone.
    client.setShareTitle("qq", "B");
    EXPECT_EQ(client.shareItem("qq")->url, "http://a");
    EXPECT_EQ(client.shareItem("qq")->title, "B");

    client.applicationDidBecomeActive();
    client.applicationDidBecomeActive();
    EXPECT_EQ(client.becameActiveCount(), 2);
}

TEST(ShareClient, ADefaultCodeHoldsUntilChangedAndANextCodeOnce)
{
    test::TestEnvironment env;
    ShareClient client;
    configure(client);
    client.setDefaultResponseCode(5052);
    std::vector<int> codes;
    auto record = [&](const ShareResponse& r) { codes.push_back(r.responseCode); };
    client.revokeAuthorization("qq", record);
    // Covers the default for a single request: the codes run 5052, 200 and then 5052 again.
    client.setNextResponseCode(200);
    client.revokeAuthorization("qq", record);
    client.revokeAuthorization("qq", record);
    env.runUntilIdle();
    EXPECT_EQ(codes, (std::vector<int> { 5052, 200, 5052 }));
}

TEST(ShareClient, NoKeySecretOrTokenIsLogged)
{
    test::TestEnvironment env;
    test::LogCapture log;
    ShareClient client;
    configure(client);
    client.setLoginAccount("qq", { "小明", "usid-1", "http://icon/1", "token-secret-1" });
    // Login is the step that handles the account's token, so without it the search for the token
    // would prove little. It also shows that a null completion is accepted.
    client.login("qq", {}, nullptr);
    client.share("qq", "text", {}, {}, {});
    env.runUntilIdle();
    // Guards against a search that passes merely because nothing was captured.
    EXPECT_FALSE(log.lines().empty());
    for (auto& secret : { kQQKey, kWxSecret, std::string("token-secret-1"), std::string("0123456789abcdef01234567") })
        EXPECT_FALSE(log.contains(secret)) << secret;
}
