/*
 * Shows a card of six platform buttons and hands the tapped platform's content to the share
 * client. setShareData stores the content and passes it to the client's items; show passes it
 * again and lays the view over the window. A tap turns the button's tag into a platform key and
 * calls share with the panel as delegate, and a successful response sends the share score through
 * the ledger. The content lives in fields of the one shared panel, so setShareData has to run
 * before showing, and the last content set is what goes out.
 */
#include "info/share/ShareView.h"

#include "info/share/ShareService.h"

#include "core/network/LedgerSendDelegate.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"
#include "widgets/controls/ButtonExt.h"
#include "widgets/popups/PopupHost.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace vorlo {

namespace {

struct PlatformButton {
    const char* image;
    const char* title;
};

// Row i is drawn on the button with tag i + 1, and a tap reads SnsValuesArray at the same i, so
// both lists must keep one order: "qqfriend" at 2 goes with SharePlatform::qq at 2.
constexpr PlatformButton kButtons[] = {
    { "weixin", "微信好友" },
    { "weixin_friend", "微信朋友圈" },
    { "qqfriend", "QQ好友" },
    { "qqZone", "QQ空间" },
    { "sinaWeibo", "新浪微博" },
    { "qqWeibo", "腾讯微博" },
};

// The lower button row ends at 100 + 60 = 160, which leaves 30 under it.
constexpr double kCardHeight = 190;

// The first `limit` units and the cut mark when the text holds more than that.
std::string cutAt(const std::string& text, std::size_t limit)
{
    // The mark comes on top of the limit: a title of 26 units becomes up to 25 units and the two
    // of the mark, 27 in all.
    return utf16Length(text) > limit ? utf16Prefix(text, limit) + ShareView::cutMark : text;
}

}

std::shared_ptr<ShareView> ShareView::instance()
{
    static const std::shared_ptr<ShareView> panel = [] {
        auto made = std::make_shared<ShareView>();
        made->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
        // Asking for the view here builds the card and buttons. It has to wait until make_shared
        // is done, because InitView calls shared_from_this, which the constructor cannot use.
        made->view();
        return made;
    }();
    return panel;
}

std::string ShareView::productShareTitle() { return Settings::value(SettingKey::shareTitle); }

std::string ShareView::defaultText(std::int64_t shareType)
{
    switch (shareType) {
    case ShareContentType::activityWork:
        return "我参加了一个有趣的活动，快来为我点赞吧";
    case ShareContentType::article:
        return "我分享了一篇有趣的文章，快来看看吧";
    case ShareContentType::photo:
        return "我分享了一张有趣的照片，快来看看吧";
    case ShareContentType::video:
        return "我分享了一段有趣的视频，快来看看吧";
    case ShareContentType::voice:
        return "我分享了一段有趣的语音，快来听听吧";
    case ShareContentType::location:
        return "我在这儿，快来看看吧";
    default:
        return {};
    }
}

std::string ShareView::momentsTitle(std::int64_t shareType, const std::string& title, const std::string& text)
{
    switch (shareType) {
    case ShareContentType::activityWork:
        // A title equal to the product's is what setShareData fills in when none was given, so
        // there is no activity name to put between the brackets.
        return title == productShareTitle() ? std::string("我参加了一个有趣的活动，快来给我点赞吧!") : format("我参加了《%@》，快来给我点赞吧!", title);
    case ShareContentType::photo:
        return "我分享了一张有趣的图片，快来给我点赞吧";
    case ShareContentType::video:
        return "我分享了一段有趣的视频，快来给我点赞吧";
    case ShareContentType::voice:
        return "我分享了一段有趣的语音，快来给我点赞吧";
    case ShareContentType::location:
        // On a tap this is m_shareText, which already holds the default sentence if the location
        // came without text.
        return text;
    default:
        return title;
    }
}

void ShareView::viewDidLoad()
{
    ViewController::viewDidLoad();
    InitView();
}

void ShareView::InitView()
{
    const Size screen = Screen::main().size();
    view()->setFrame(Screen::main().bounds());
    view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->setBackgroundColor(Color::rgb(108, 109, 109, 0.5));
    // The panel owns the views that keep these handlers, so a strong pointer in them would form a
    // cycle.
    std::weak_ptr<ShareView> weak = std::static_pointer_cast<ShareView>(shared_from_this());
    view()->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& gesture) {
        if (auto self = weak.lock())
            self->backgroundTapped(gesture.locationInView(self->view().get()));
    }));

    m_card = std::make_shared<View>(Rect { 20, screen.height / 2 - 100, screen.width - 40, kCardHeight });
    m_card->setBackgroundColor(Color::whiteColor());
    m_card->layer()->setCornerRadius(5);
    view()->addSubview(m_card);

    const double half = m_card->frame().size.width / 2;
    // The columns are centred at half - 90, half and half + 90. With a card 335 wide, half is
    // 167.5 and the 50 wide buttons start at 52.5, 142.5 and 232.5.
    const double columns[] = { half - 115, half - 25, half + 65 };
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { columns[i % 3], i < 3 ? 20.0 : 100.0, 50, 60 });
        button->setTag(static_cast<std::int64_t>(i + 1));
        ButtonExt::setImageWithTitle(*button, Image::imageNamed(kButtons[i].image), kButtons[i].title, ControlState::Normal);
        button->addTarget(
            [weak](Control& sender) {
                if (auto self = weak.lock())
                    self->shareViewBtnClick(static_cast<Button&>(sender));
            },
            ControlEvent::TouchUpInside);
        m_card->addSubview(button);
        m_buttons[i] = button;
    }
}

std::shared_ptr<Button> ShareView::platformButton(int tag) const
{
    return tag >= 1 && tag <= static_cast<int>(m_buttons.size()) ? m_buttons[std::size_t(tag - 1)] : nullptr;
}

void ShareView::backgroundTapped(const Point& location)
{
    // Taps on the card, between its buttons, keep the panel.
    if (m_card && m_card->frame().contains(location))
        return;
    hide();
}

void ShareView::setShareData(const std::string& url, const std::optional<std::string>& title, const std::optional<std::string>& text,
    const std::optional<std::string>& logoUrl, std::int64_t shareType)
{
    m_shareType = shareType;
    m_shareUrl = url;
    // A title that is given but empty stays empty; only a missing one is replaced. The text treats
    // both cases alike.
    m_shareTitle = title ? cutAt(*title, titleLimit) : productShareTitle();
    m_shareText = text && !text->empty() ? cutAt(*text, textLimit) : defaultText(shareType);
    m_shareLogoUrl = logoUrl;
    InitData();
}

void ShareView::InitData()
{
    ShareClient& client = ShareClient::shared();
    // Sina and Tencent get no item here; shareViewBtnClick writes the address into their text
    // instead.
    for (const char* platform : { SharePlatform::qq, SharePlatform::qzone, SharePlatform::wechatSession, SharePlatform::wechatTimeline })
        client.setShareItem(platform, ShareItem { m_shareUrl, m_shareTitle });
}

void ShareView::show()
{
    InitData();
    // The same view serves both ways of showing, so it must leave a presenting screen or an
    // earlier window before it is added again.
    detach();
    if (auto window = PopupHost::appWindow()) {
        view()->setFrame(window->bounds());
        window->addSubview(view());
    }
}

void ShareView::detach()
{
    if (presentingViewController())
        dismissViewController(false);
    // Testing first avoids loading a view just to remove it.
    if (isViewLoaded())
        view()->removeFromSuperview();
}

void ShareView::hide() { detach(); }

void ShareView::shareViewBtnClick(Button& sender)
{
    // A tag of 0 gives -1, which the cast turns into a huge index, so the single test below
    // refuses tags that are too low as well as too high.
    const auto index = static_cast<std::size_t>(sender.tag() - 1);
    if (index >= SnsValuesArray.size())
        return;
    const std::string platform = SnsValuesArray[index];
    std::string text = m_shareText;
    if (platform == SharePlatform::sina || platform == SharePlatform::tencent)
        text = format("%@,%@", m_shareText, m_shareUrl);
    ShareClient& client = ShareClient::shared();
    if (platform == SharePlatform::wechatTimeline) {
        m_shareTitle = momentsTitle(m_shareType, m_shareTitle, m_shareText);
        client.setShareTitle(platform, m_shareTitle);
    }
    ShareImage image;
    // An empty path names no picture, as none does.
    if (m_shareLogoUrl && !m_shareLogoUrl->empty())
        image.url = format("%@%@", UserInfo::sharedUserInfo()->imgBaseUrl, *m_shareLogoUrl);
    else
        image.localName = localLogo;
    auto self = std::static_pointer_cast<ShareView>(shared_from_this());
    client.share(platform, text, image, self, std::static_pointer_cast<ShareUIDelegate>(self));
}

void ShareView::didFinishShare(const ShareResponse& response)
{
    // Any other outcome ends here and earns no score.
    if (response.responseCode != ShareResponse::success)
        return;
    Log::info("ShareView", "分享成功");
    // One share score of the person at a time: a share done while the last one's is out earns none.
    auto user = UserInfo::sharedUserInfo();
    // The lambda borrows the local user by reference, so it has to run before this method returns.
    LedgerSendDelegate::send<ShareService>(ShareService::shareScoreKey(),
        std::static_pointer_cast<BaseServiceDelegate>(std::static_pointer_cast<ShareView>(shared_from_this())), [&](ShareService& service) {
            service.addShareScore(MD5::md5(DeviceIdTool::UDID16()), user->account, user->userId, user->userType, user->schoolId, user->classId);
        });
}

}
