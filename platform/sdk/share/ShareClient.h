// ShareClient: the social share and login client for QQ, WeChat and Sina Weibo. It keeps the app key,
// each platform's registration, the per-platform share items (URL and title), the accounts that
// social logins returned, and a record of every share; each share, login and unbinding completes on
// the main loop with the response code that a test or a person chose (200 by default). Nothing
// leaves the process, and no key, secret or token is logged.
//
//     ShareClient::shared().setQQ(appId, appKey, defaultUrl);
//     ShareClient::shared().login("qq", controller, [](const ShareResponse& r) { ... });
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

// Platform names as the app passes them.
namespace SharePlatform {
inline constexpr const char* wechatSession = "wxsession";
inline constexpr const char* wechatTimeline = "wxtimeline";
inline constexpr const char* qq = "qq";
inline constexpr const char* qzone = "qzone";
inline constexpr const char* sina = "sina";
inline constexpr const char* tencent = "tencent";
}

struct ShareResponse {
    static constexpr int success = 200;
    static constexpr int cancelled = 5052;
    int responseCode { success };
    std::string platform;
};

// What a social login leaves in the account store. The token is the platform's; never log it.
struct SocialAccount {
    std::string userName;
    std::string usid;
    std::string iconURL;
    std::string accessToken;
};

struct ShareItem {
    std::string url;
    std::string title;
};

// A picture to share: a local image of the app by name, or one given by URL.
struct ShareImage {
    std::string localName;
    std::string url;
};

struct ShareUIDelegate {
    virtual ~ShareUIDelegate() = default;
    virtual void didFinishShare(const ShareResponse& /*response*/) { }
};

class ShareClient {
public:
    using Completion = std::function<void(const ShareResponse&)>;

    ShareClient() = default;
    ShareClient(const ShareClient&) = delete;
    ShareClient& operator=(const ShareClient&) = delete;

    // The app's client. Its default response code is the setting "shareResponseCode"
    // (VORLO_SHARE_RESPONSE_CODE) when that is a number, so that a person can choose it too.
    static ShareClient& shared();

    void setAppKey(const std::string& appKey) { m_appKey = appKey; }
    bool hasAppKey() const { return !m_appKey.empty(); }
    void setQQ(const std::string& appId, const std::string& appKey, const std::string& url);
    void setWeChat(const std::string& appId, const std::string& appSecret, const std::string& url);
    void setSinaWeibo(const std::string& appKey, const std::string& redirectURL);
    // Whether the platform's handler was given its ids ("qq"/"qzone", "wxsession"/"wxtimeline", "sina").
    bool isRegistered(const std::string& platform) const;

    // The per-platform items of "qq", "qzone", "wxsession" and "wxtimeline".
    void setShareItem(const std::string& platform, const ShareItem& item) { m_items[platform] = item; }
    std::optional<ShareItem> shareItem(const std::string& platform) const;
    void setShareTitle(const std::string& platform, const std::string& title) { m_items[platform].title = title; }

    // Shares `text` and `image` to one platform; the delegate's didFinishShare gets the response.
    void share(const std::string& platform, const std::string& text, const ShareImage& image,
        std::weak_ptr<void> controller, std::weak_ptr<ShareUIDelegate> delegate);

    // Signs in to a platform ("qq", "wxsession", "sina"); with code 200 the account is stored.
    void login(const std::string& platform, std::weak_ptr<void> controller, Completion completion);
    std::optional<SocialAccount> account(const std::string& platform) const;
    // Revokes the platform's authorisation: with code 200 its account is removed.
    void revokeAuthorization(const std::string& platform, Completion completion);

    // Whether the URL is a return from one of the registered platforms: its scheme is the platform's
    // ("tencent" and the QQ app id, the WeChat app id, "wb" and the Sina Weibo app key; letters
    // compared without case) and its host "share" or "oauth". A payment's return on the WeChat scheme
    // (host "pay") is not the client's.
    bool handleOpenURL(const std::string& url) const;
    // The return URL a platform's app would open ("share" or "oauth"); empty for an unregistered one.
    std::string returnUrl(const std::string& platform, const std::string& host = "share") const;
    void applicationDidBecomeActive() { ++m_becameActiveCount; }
    int becameActiveCount() const { return m_becameActiveCount; }

    // --- Chosen by a test or a person ---
    // The response code of the next share, login or unbinding (the default one again after it).
    void setNextResponseCode(int code) { m_nextCode = code; }
    // The response code when no next one was chosen (200 until set).
    void setDefaultResponseCode(int code) { m_defaultCode = m_nextCode = code; }
    // The account that the next successful login on `platform` gives.
    void setLoginAccount(const std::string& platform, const SocialAccount& account) { m_loginAccounts[platform] = account; }

    struct SharedContent {
        std::string platform;
        std::string text;
        ShareImage image;
        std::optional<ShareItem> item;
        int responseCode { 0 };
    };
    const std::vector<SharedContent>& shares() const { return m_shares; }

private:
    int takeResponseCode(const std::string& platform);
    static void deliver(Completion completion, ShareResponse response);

    struct Registration {
        std::string appId;
        std::string secret;
        std::string url;
    };
    std::string m_appKey;
    std::map<std::string, Registration> m_registrations;
    std::map<std::string, ShareItem> m_items;
    std::map<std::string, SocialAccount> m_accounts;
    std::map<std::string, SocialAccount> m_loginAccounts;
    std::vector<SharedContent> m_shares;
    int m_defaultCode { ShareResponse::success };
    int m_nextCode { ShareResponse::success };
    int m_becameActiveCount { 0 };
};

}
