/*
 * Plays out share, login and revocation calls with a chosen response code. Each of the three first
 * takes its code from takeResponseCode, which uses up the one-shot next code, then makes its
 * change to the stored state at once, and last hands the answer to deliver, which posts it to the
 * main loop. Registrations are kept by family, so the setters, isRegistered and returnUrl have to
 * use the names that familyOf gives.
 */
#include "platform/sdk/share/ShareClient.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vorlo {

namespace {

// The registration a platform name belongs to.
std::string familyOf(const std::string& platform)
{
    if (platform == SharePlatform::qq || platform == SharePlatform::qzone)
        return "qq";
    if (platform == SharePlatform::wechatSession || platform == SharePlatform::wechatTimeline)
        return "wechat";
    if (platform == SharePlatform::sina)
        return "sina";
    // A name outside the three families gives an empty family. No setter writes that key, so such
    // a platform counts as unregistered.
    return {};
}

std::string lowered(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for the negative values that
    // a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}

ShareClient& ShareClient::shared()
{
    // The lambda runs once, on the first call, so a later change of the setting has no effect on
    // the client.
    static ShareClient& client = [] () -> ShareClient& {
        static ShareClient instance;
        std::string chosen = Settings::value("shareResponseCode");
        int code = 0;
        auto [end, failure] = std::from_chars(chosen.data(), chosen.data() + chosen.size(), code);
        // The whole text has to be a number: "5052" is taken, while "200x" stops before the end
        // and leaves the default at 200.
        if (failure == std::errc() && end == chosen.data() + chosen.size() && !chosen.empty())
            instance.setDefaultResponseCode(code);
        return instance;
    }();
    return client;
}

void ShareClient::setQQ(const std::string& appId, const std::string& appKey, const std::string& url)
{
    // One entry serves both "qq" and "qzone", and a second call replaces it.
    m_registrations["qq"] = { appId, appKey, url };
}

void ShareClient::setWeChat(const std::string& appId, const std::string& appSecret, const std::string& url)
{
    m_registrations["wechat"] = { appId, appSecret, url };
}

void ShareClient::setSinaWeibo(const std::string& appKey, const std::string& redirectURL)
{
    // The app key goes into the appId field, since isRegistered and returnUrl look only there. The
    // secret stays empty.
    m_registrations["sina"] = { appKey, {}, redirectURL };
}

bool ShareClient::isRegistered(const std::string& platform) const
{
    auto found = m_registrations.find(familyOf(platform));
    return found != m_registrations.end() && !found->second.appId.empty();
}

std::optional<ShareItem> ShareClient::shareItem(const std::string& platform) const
{
    auto found = m_items.find(platform);
    if (found == m_items.end())
        return std::nullopt;
    return found->second;
}

// Gives the code for one call and puts the default back for the next, so it must run exactly once
// per operation. Only a success is turned into 510 for an unregistered platform; a chosen 5052
// comes through unchanged.
int ShareClient::takeResponseCode(const std::string& platform)
{
    int code = m_nextCode;
    m_nextCode = m_defaultCode;
    // A platform whose handler was never given its ids cannot be reached (510).
    if (!isRegistered(platform) && code == ShareResponse::success)
        code = 510;
    return code;
}

void ShareClient::deliver(Completion completion, ShareResponse response)
{
    // Posting means the caller's own call returns before its completion runs. The response is
    // moved into the task because the caller's copy is gone by then.
    RunLoop::main().post([completion = std::move(completion), response = std::move(response)] {
        if (completion)
            AnswerGuard::run("share return", [&] { completion(response); });
    });
}

void ShareClient::share(const std::string& platform, const std::string& text, const ShareImage& image,
    std::weak_ptr<void>, std::weak_ptr<ShareUIDelegate> delegate)
{
    int code = takeResponseCode(platform);
    // The record is made whatever the code is, and it copies the share item as it stands now, so a
    // later setShareItem does not alter it.
    m_shares.push_back({ platform, text, image, shareItem(platform), code });
    Log::info("Share", "share to " + platform);
    // Only a weak reference waits in the queue: a delegate destroyed before the task runs is
    // skipped, not kept alive.
    deliver([delegate](const ShareResponse& response) {
        if (auto target = delegate.lock())
            target->didFinishShare(response);
    },
        { code, platform });
}

void ShareClient::login(const std::string& platform, std::weak_ptr<void>, Completion completion)
{
    int code = takeResponseCode(platform);
    if (code == ShareResponse::success) {
        // Success needs an account set with setLoginAccount; without one the code becomes 500 and
        // an account stored earlier stays. The given account is not used up, so a repeated login
        // gives it again.
        auto given = m_loginAccounts.find(platform);
        if (given == m_loginAccounts.end())
            code = 500;
        else
            m_accounts[platform] = given->second;
    }
    Log::info("Share", "login to " + platform + ": " + std::to_string(code));
    deliver(std::move(completion), { code, platform });
}

std::optional<SocialAccount> ShareClient::account(const std::string& platform) const
{
    auto found = m_accounts.find(platform);
    if (found == m_accounts.end())
        return std::nullopt;
    return found->second;
}

void ShareClient::revokeAuthorization(const std::string& platform, Completion completion)
{
    int code = takeResponseCode(platform);
    if (code == ShareResponse::success)
        m_accounts.erase(platform);
    deliver(std::move(completion), { code, platform });
}

std::string ShareClient::returnUrl(const std::string& platform, const std::string& host) const
{
    std::string family = familyOf(platform);
    auto found = m_registrations.find(family);
    if (found == m_registrations.end() || found->second.appId.empty())
        return {};
    // With app id 123 the QQ scheme is "tencent123", and with app key 123 the Sina one is "wb123";
    // WeChat uses its app id alone.
    std::string scheme = family == "qq" ? "tencent" + found->second.appId
        : family == "sina"              ? "wb" + found->second.appId
                                        : found->second.appId;
    return scheme + "://" + host + "?platform=" + platform;
}

bool ShareClient::handleOpenURL(const std::string& url) const
{
    auto separator = url.find("://");
    if (separator == std::string::npos)
        return false;
    std::string scheme = lowered(url.substr(0, separator));
    std::string rest = url.substr(separator + 3);
    // Without a "/" or "?" the search gives npos, and substr then takes the whole rest as the
    // host.
    std::string host = rest.substr(0, rest.find_first_of("/?"));
    if (host != "share" && host != "oauth")
        return false;
    // One name per family is enough, because qzone and wxtimeline would give the same schemes
    // again.
    for (const char* platform : { SharePlatform::qq, SharePlatform::wechatSession, SharePlatform::sina }) {
        std::string expected = returnUrl(platform);
        // An unregistered platform has an empty return URL and is skipped. Both schemes are
        // lowered, so an app id with capitals still matches.
        if (!expected.empty() && lowered(expected.substr(0, expected.find("://"))) == scheme)
            return true;
    }
    return false;
}

}
