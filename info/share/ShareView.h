// ShareView: the app's one share panel: a dimmed layer over the window with a card of six platform
// buttons. A screen gives it a share page's address, a title, a text, a logo path and a share type
// and shows it (or presents it: it then lies over the presenting screen); the tapped platform gets
// the content through the share client, and a share the client reports as done is told to the
// server for share score (a send of the app's ledger under the person's key). A tap on the dimmed
// background closes it.
//
//     auto panel = ShareView::instance();
//     panel->setShareData(htmlUrl, std::nullopt, firstText, logoUrl, ShareContentType::article);
//     panel->show();
#pragma once

#include "core/network/BaseServiceDelegate.h"

#include "platform/sdk/share/ShareClient.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class Button;
class View;

// What is shared, as the panel tells its default texts and moments titles apart.
namespace ShareContentType {
inline constexpr std::int64_t activityWork = 0;
inline constexpr std::int64_t article = 1;
inline constexpr std::int64_t photo = 2;
inline constexpr std::int64_t video = 3;
inline constexpr std::int64_t voice = 4;
inline constexpr std::int64_t textPost = 5;
inline constexpr std::int64_t location = 6;
}

class ShareView : public ViewController, public ShareUIDelegate, public BaseServiceDelegate {
public:
    static constexpr std::size_t titleLimit = 25;
    static constexpr std::size_t textLimit = 35;
    inline static const std::string cutMark = "……";
    inline static const std::string localLogo = "shareLogo";
    // The share client's platform keys in button order (tags 1 to 6).
    static constexpr std::array<const char*, 6> SnsValuesArray { SharePlatform::wechatSession, SharePlatform::wechatTimeline, SharePlatform::qq,
        SharePlatform::qzone, SharePlatform::sina, SharePlatform::tencent };

    // The one panel, built at first use.
    static std::shared_ptr<ShareView> instance();
    // The product's share title (a setting), for a share given no title.
    static std::string productShareTitle();
    // The type's sentence for a share without text; empty for a type that has none.
    static std::string defaultText(std::int64_t shareType);
    // What the moments button shares as title.
    static std::string momentsTitle(std::int64_t shareType, const std::string& title, const std::string& text);

    // Replaces the content. No title gives the product's; a title of 26 units or more is cut to 25
    // and "……", a text of 36 or more to 35 and "……"; no or an empty text gives the type's default.
    // The share client's items take the address and title at once, however the panel is then shown.
    void setShareData(const std::string& url, const std::optional<std::string>& title, const std::optional<std::string>& text,
        const std::optional<std::string>& logoUrl, std::int64_t shareType);
    // Gives the share client's items the address and title again (a moments share may have changed
    // the title) and lays the panel over the window.
    void show();
    // Takes the panel off the window, or dismisses it when a screen presented it.
    void hide();
    // Takes the panel from wherever it still shows, before a screen presents it anew.
    void detach();
    // A platform button (tags 1 to 6).
    void shareViewBtnClick(Button& sender);

    // ShareUIDelegate
    void didFinishShare(const ShareResponse& response) override;
    // BaseServiceDelegate: the share score's answer is not used.
    void dataComplete(const Json&, int) override { }
    void dataFailed(const Json&, int) override { }

    void viewDidLoad() override;

    const std::string& shareUrl() const { return m_shareUrl; }
    const std::string& shareTitle() const { return m_shareTitle; }
    const std::string& shareText() const { return m_shareText; }
    const std::optional<std::string>& shareLogoUrl() const { return m_shareLogoUrl; }
    std::int64_t shareType() const { return m_shareType; }
    const std::shared_ptr<View>& card() const { return m_card; }
    std::shared_ptr<Button> platformButton(int tag) const;

    ShareView() = default;

private:
    void InitView();
    // Gives the share client's items the address and title.
    void InitData();
    void backgroundTapped(const Point& location);

    std::string m_shareUrl;
    std::string m_shareTitle;
    std::string m_shareText;
    std::optional<std::string> m_shareLogoUrl;
    std::int64_t m_shareType { ShareContentType::textPost };
    std::shared_ptr<View> m_card;
    std::array<std::shared_ptr<Button>, 6> m_buttons;
};

}
