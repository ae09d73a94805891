/*
 * Shows one result page whose title, text, button and way out depend on a single integer code. The
 * load first lays out the page in its success form, then a switch on the code replaces what
 * differs. A tap on the button ends in backClick, which works out the tab from the navigation
 * controller the page sits in and then pops, pushes or both, again by code. Codes without a case
 * of their own take the default branch in both switches and so count as a failed exchange.
 */
#include "mall/result/ExchangeResultViewController.h"

#include "mall/home/ScoreMallViewController.h"

#include "core/requests/VLTimeAlbumOrder.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "widgets/UITool.h"
#include "widgets/screens/ScreenRoles.h"

#include "platform/foundation/Bundle.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

enum class ResultTab { Home, Second, Other };

constexpr double kButtonViewHeight = 90;

}

// The info text is shown for every code except 0, which keeps the built-in text, and the order is
// read only for code 4.
ExchangeResultViewController::ExchangeResultViewController(std::int32_t resultCode, std::string resultInfo, std::shared_ptr<VLTimeAlbumOrder> data)
    : m_resultType(resultCode)
    , m_resultInfo(std::move(resultInfo))
    , m_data(std::move(data))
{
}

void ExchangeResultViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUiView();
}

// The layout: the icon, the text and the bottom area with the button.
void ExchangeResultViewController::loadLayout()
{
    const double w = Screen::main().size().width;
    m_resultIcon = std::make_shared<ImageView>(Rect { (w - 90) / 2, 70, 90, 90 });
    m_resultIcon->setImage(Image::imageNamed("pay-success-icon"));
    m_resultText = std::make_shared<Label>(Rect { 20, 180, w - 40, 50 });
    m_resultText->setText("兑换成功，礼品将尽快为您寄出");
    m_resultText->setFont(Font::systemFont(16));
    m_resultText->setTextColor(Color::rgb(51, 51, 51));
    m_resultText->setTextAlignment(TextAlignment::Center);
    m_resultText->setNumberOfLines(0);
    m_resultText->setBackgroundColor(Color::clear());
    m_buttonView = std::make_shared<Control>();
    m_buttonView->setFrame({ 0, 0, w, kButtonViewHeight });
    m_resultButton = std::make_shared<Button>(ButtonType::Custom, Rect { 30, 25, w - 60, 40 });
    m_resultButton->setTitle("继续逛逛", ControlState::Normal);
    m_resultButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_resultButton->setBackgroundColor(UITool::mainRedColor());
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_resultButton->addTarget(
        [weak](Control&) {
            // The lock keeps the screen alive through the whole click, during which backClick may
            // pop it off the stack.
            if (auto self = std::static_pointer_cast<ExchangeResultViewController>(weak.lock()))
                self->buttonClickAction();
        },
        ControlEvent::TouchUpInside);
    m_buttonView->addSubview(m_resultButton);
    view()->addSubview(m_resultIcon);
    view()->addSubview(m_resultText);
}

void ExchangeResultViewController::initUiView()
{
    const Size screen = Screen::main().size();
    view()->setBackgroundColor(Color::whiteColor());
    loadLayout();
    m_resultButton->layer()->setCornerRadius(18);
    m_resultButton->setClipsToBounds(true);
    const double h = m_buttonView->frame().size.height;
    // On a screen 667 high this gives 667 - 44 - 20 - 90, so the area starts at y 513.
    m_buttonView->setFrame({ 0, screen.height - 44 - 20 - h, screen.width, h });
    view()->addSubview(m_buttonView);
    auto title = [](const char* key) { return Bundle::localizedString(key, ""); };
    auto failLook = [this](const std::string& button) {
        m_resultIcon->setImage(Image::imageNamed("pay-fail-icon"));
        m_resultButton->setTitle(button, ControlState::Normal);
        m_resultButton->setBackgroundColor(Color::rgb(7, 205, 126));
    };
    switch (m_resultType) {
    case ExchangeResultCodeExchangeSuccess:
        titleLabel()->setText(title("kVorloTitleStringExchangeSuccess"));
        break;
    case ExchangeResultCodeServicePaySuccess:
    case ExchangeResultCodeTimeAlbumPaySuccess:
    case ExchangeResultCodeMallPaySuccess:
        titleLabel()->setText(title("kVorloTitleStringPaySuccess"));
        m_resultText->setText(m_resultInfo);
        break;
    case ExchangeResultCodePayFail:
        titleLabel()->setText(title("kVorloTitleStringPayFail"));
        m_resultText->setText(m_resultInfo);
        failLook("返回");
        break;
    // Reached by 2 and by any unlisted value such as 1; the text comes from the caller.
    default:
        titleLabel()->setText(title("kVorloTitleStringExchangeFail"));
        m_resultText->setText(m_resultInfo);
        failLook("返回礼品兑换区");
        break;
    }
}

void ExchangeResultViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    backBtn()->setHidden(true);
    if (auto navigation = navigationController())
        navigation->interactivePopGestureRecognizer()->setEnabled(false);
}

void ExchangeResultViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
    backBtn()->setHidden(false);
    // The gesture recognizer belongs to the navigation controller, so it would stay off for the
    // screens that follow if it were not enabled again here.
    if (auto navigation = navigationController())
        navigation->interactivePopGestureRecognizer()->setEnabled(true);
}

template<typename Role>
void ExchangeResultViewController::popToRoleOrRoot(NavigationController& navigation)
{
    if (!ScreenRoles::popToFirst<Role>(navigation, false))
        navigation.popToRootViewController(false);
}

void ExchangeResultViewController::backClick()
{
    // Held in a local because a popped screen no longer has its navigation controller, and the
    // push comes after the pop.
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto app = AppDelegate::shared();
    // The current controller falls back to this page's own, so there is a push target even without
    // an app delegate.
    auto current = app ? app->getCurrentNavController() : nullptr;
    if (!current)
        current = navigation;
    // Home and Second can come out only when app is non-null, which the later app->Nav1() and
    // app->Nav2() calls rely on.
    const ResultTab tab = app && navigation == app->Nav1() ? ResultTab::Home : app && navigation == app->Nav2() ? ResultTab::Second : ResultTab::Other;
    // Pops to the tab's root screen of `Root`, then pushes `screen` onto `onto`.
    auto popAndPush = [&navigation](auto rootRole, const std::shared_ptr<NavigationController>& onto, std::shared_ptr<ViewController> screen) {
        using Root = decltype(rootRole);
        popToRoleOrRoot<Root>(*navigation);
        // A null screen or target leaves just the pop in effect.
        if (screen && onto)
            onto->pushViewController(std::move(screen), false);
    };
    auto makeScreen = [](const std::string& name) { return AppSeams::shared().screens.make(name); };
    switch (m_resultType) {
    case ExchangeResultCodeExchangeSuccess:
        // On the home tab a new mall is put above the home page; elsewhere the mall already in the
        // stack is used, or the root if there is none.
        if (tab == ResultTab::Home)
            popAndPush(HomePageScreen {}, app->Nav1(), std::make_shared<ScoreMallViewController>());
        else
            popToRoleOrRoot<ScoreMallScreen>(*navigation);
        return;
    case ExchangeResultCodeServicePaySuccess:
        // On other tabs an existing services page is reused before a new one is pushed above the
        // person centre.
        if (tab == ResultTab::Home)
            popAndPush(HomePageScreen {}, app->Nav1(), makeScreen("MyServiceViewController"));
        else if (tab == ResultTab::Second)
            popAndPush(CameraListScreen {}, app->Nav2(), makeScreen("MyServiceViewController"));
        else if (!ScreenRoles::popToFirst<MyServiceScreen>(*navigation, false))
            popAndPush(PersonCenterScreen {}, current, makeScreen("MyServiceViewController"));
        return;
    case ExchangeResultCodeTimeAlbumPaySuccess: {
        // Opening the product needs the order. Without one, or when the push reports failure, the
        // search below finds a screen to return to.
        if (m_data) {
            ScreenArgs args(Json { { "productInfo", m_data->productDetail }, { "currentPhotoNumber", m_data->currentPhotoNumber } });
            if (AppSeams::shared().screens.push(*this, "VLTimeAlbumProductDetailViewController", args, true))
                return;
        }
        // The first screen in stack order with any of the three roles wins. The return right after
        // the pop matters, as the loop must not go on over a changed stack.
        for (const auto& screen : navigation->viewControllers()) {
            if (ScreenRoles::is<AlbumOrderListScreen>(screen) || ScreenRoles::is<OrderCentreScreen>(screen)
                || ScreenRoles::is<AlbumOrderDetailScreen>(screen)) {
                navigation->popToViewController(screen, false);
                return;
            }
        }
        navigation->popToRootViewController(false);
        return;
    }
    case ExchangeResultCodeMallPaySuccess:
        // Away from the home tab, unlike code 0, a stack without a mall gets a new one rather than
        // ending at its root.
        if (tab == ResultTab::Home)
            popAndPush(HomePageScreen {}, app->Nav1(), std::make_shared<ScoreMallViewController>());
        else if (!ScreenRoles::popToFirst<ScoreMallScreen>(*navigation, false))
            popAndPush(PersonCenterScreen {}, current, std::make_shared<ScoreMallViewController>());
        return;
    case ExchangeResultCodePayFail:
        navigation->popViewController(true);
        return;
    default:
        if (tab == ResultTab::Home)
            popAndPush(HomePageScreen {}, app->Nav1(), std::make_shared<ScoreMallViewController>());
        else
            popToRoleOrRoot<ScoreMallScreen>(*navigation);
        return;
    }
}

}
