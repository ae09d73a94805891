/*
 * Shows one product from a record already in hand and turns a tap on the buy button into a new
 * order for the next screen. viewDidLoad fills the page through setDetailInfo and adds the button.
 * btnBuyClickAction then chooses between the photo picker, the designer and the template pop-up,
 * whose answer comes back through productModelDidSelected and joins the same openDesigner path.
 * The record and the photo count are not changed after construction, so each purchase starts from
 * the same data.
 */
#include "photobook/products/VLTimeAlbumProductDetailViewController.h"

#include "core/requests/VLTimeAlbumOrder.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"
#include "photobook/designer/VLDesignPhotoController.h"
#include "photobook/picker/VLMyAlbumSelectPhotoViewController.h"
#include "photobook/products/VLTimePhotoController.h"
#include "widgets/screens/ScreenRoles.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeView.h"
#include "platform/ui/WebView.h"

#include <algorithm>

namespace vorlo {

VLTimeAlbumProductDetailViewController::VLTimeAlbumProductDetailViewController(Json productInfo, Json currentPhotoNumber)
    : ServiceDetailViewController(nullptr, {})
    , m_productInfo(std::move(productInfo))
    , m_currentPhotoNumber(std::move(currentPhotoNumber))
{
}

void VLTimeAlbumProductDetailViewController::viewDidLoad()
{
    ServiceDetailViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    titleLabel()->setText(kTitle);
    // A record of another JSON type, null included, leaves the page with its title but without
    // details or a buy button.
    if (m_productInfo.is_object()) {
        setDetailInfo(m_productInfo);
        addBuyButtonView();
    }
}

void VLTimeAlbumProductDetailViewController::setDetailInfo(const Json& info)
{
    if (!info.is_object())
        return;
    giftDetail->setFont(Font::systemFont(17));
    giftDetail->setText(json::text(info, "productName"));
    price->setHidden(false);
    // The price is narrowed to float and then printed with two decimals, so 19.9 shows as 19.90元.
    price->setText(format("%.2f元", static_cast<double>(static_cast<float>(json::doubleValue(info, "productPrice")))));
    const Rect lineFrame = line->frame();
    // The shift is relative to the current frame: a line at 300 goes to 305, and a second call
    // would take it to 310.
    line->setFrame({ 0, lineFrame.minY() + 5, lineFrame.width(), 10 });

    const std::string photos = json::text(info, "bigPhotoUrl");
    if (photos.empty()) {
        m_galleryPlaceholder = std::make_shared<ImageView>(giftHeadInfoSwipeView->frame());
        m_galleryPlaceholder->setImage(Image::imageNamed("default-dym-image"));
        m_galleryPlaceholder->setContentMode(ContentMode::ScaleAspectFill);
        m_galleryPlaceholder->setClipsToBounds(true);
        scrollView()->addSubview(m_galleryPlaceholder);
    } else {
        // "a.jpg,b.jpg" becomes a two-element array. The page count below comes from what
        // dealBannerArr makes of it, not from the number of pieces.
        Json pieces = Json::array();
        for (const auto& piece : split(photos, ","))
            pieces.push_back(piece);
        setGiftBannerArr(dealBannerArr(pieces));
        if (!giftBannerArr().empty()) {
            pageControl->setNumberOfPages(static_cast<int>(giftBannerArr().size()));
            startTimer();
            giftHeadInfoSwipeView->reloadData();
        }
    }

    const std::string html = json::text(info, "photoDetails");
    if (!html.empty()) {
        addGiftDetailInfoTable(html);
        if (auto web = infoWeb()) {
            // Up into the head's free space below the price, never over the price line.
            const Rect frame = web->frame();
            // With the web view at 400, a price ending at 350 gives 370, the full lift of 30; a
            // price ending at 380 gives 384, a lift of 16.
            const double top = std::max(frame.minY() - 30, price->frame().maxY() + 4);
            web->setFrame({ frame.minX(), top, frame.width(), frame.height() });
        }
    }
}

void VLTimeAlbumProductDetailViewController::addBuyButtonView()
{
    // The base runs first so that its own setup cannot overwrite the title set here.
    ServiceDetailViewController::addBuyButtonView();
    exchangeButton->setTitle(kBuyTitle, ControlState::Normal);
}

// Builds a separate order on each call, so a template chosen for one purchase cannot remain in the
// next.
std::shared_ptr<VLTimeAlbumOrder> VLTimeAlbumProductDetailViewController::newOrder() const
{
    return VLTimeAlbumOrder::fromProduct(m_productInfo, json::integerValue(m_currentPhotoNumber));
}

void VLTimeAlbumProductDetailViewController::openDesigner(std::shared_ptr<VLTimeAlbumOrder> order, const std::vector<std::string>& pages)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // "photoNum" is passed on as received, while the album count, which may be null, is read as an
    // integer.
    auto designer = std::make_shared<VLDesignPhotoController>(json::member(m_productInfo, "photoNum"), json::integerValue(m_currentPhotoNumber),
        nullptr, pages, std::move(order), true);
    navigation->pushViewController(designer, true);
}

void VLTimeAlbumProductDetailViewController::btnBuyClickAction()
{
    auto order = newOrder();
    if (!order->hasModel) {
        // No templates means no page paths: the picker gets null for them, and the order travels
        // with it to be completed there.
        if (auto navigation = navigationController())
            navigation->pushViewController(VLMyAlbumSelectPhotoViewController::initWithModelUrls(nullptr,
                                               json::integerValue(m_productInfo, "photoNum"), std::move(order), true),
                true);
        return;
    }
    const Json& models = json::member(m_productInfo, "modelList");
    // The order expects a template but the record lists none, so the purchase stops here and the
    // order is dropped.
    if (!models.is_array() || models.empty()) {
        ToastChannel::show(kNoTemplateToast);
        return;
    }
    // With a single template there is nothing to choose, so its id and name go straight into the
    // order and its comma-separated pages to the designer.
    if (models.size() == 1) {
        const Json& model = models[0];
        order->productModelId = json::member(model, "id");
        order->productModelName = json::text(model, "templateName");
        openDesigner(std::move(order), split(json::text(model, "bigTemplateUrl"), ","));
        return;
    }
    // The order made above is not used on this path; productModelDidSelected makes its own once a
    // template is picked.
    showProductModelsView(models);
}

void VLTimeAlbumProductDetailViewController::showProductModelsView(const Json& models)
{
    // The pop-up is built on the first call and then shown again, so `models` of later calls is
    // ignored. That holds because the list comes from the unchanging product record.
    if (!m_productModelView) {
        m_productModelView = VLTimeAlbumProductModelView::initWithData(models, 1);
        m_productModelView->setDelegate(std::dynamic_pointer_cast<VLTimeAlbumProductModelViewDelegate>(shared_from_this()));
    }
    m_productModelView->show();
}

void VLTimeAlbumProductDetailViewController::productModelDidSelected(const Json& modelId, const std::string& modelName,
    const std::vector<std::string>& modelBackImageUrls)
{
    auto order = newOrder();
    order->productModelId = modelId;
    order->productModelName = modelName;
    order->hasModel = true;
    openDesigner(std::move(order), modelBackImageUrls);
}

void VLTimeAlbumProductDetailViewController::backClick()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    const auto& stack = navigation->viewControllers();
    // Searching from the top finds the nearest product list. The return follows the pop at once,
    // because `stack` is a reference to the controllers being popped.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (ScreenRoles::is<TimeAlbumHomeScreen>(*it)) {
            navigation->popToViewController(*it, true);
            return;
        }
    }
    // No product list is on the stack, so a new one is pushed after going back to the person
    // center, both without animation.
    ScreenRoles::popToFirst<PersonCenterScreen>(*navigation, false);
    auto app = AppDelegate::shared();
    auto current = app ? app->getCurrentNavController() : nullptr;
    if (!current)
        current = navigation;
    current->pushViewController(std::make_shared<VLTimePhotoController>(), false);
}

void VLTimeAlbumProductDetailViewController::viewWillAppear(bool animated)
{
    ServiceDetailViewController::viewWillAppear(animated);
    // The name must match the one given to endLogPageView in viewWillDisappear for the two calls
    // to describe one page view.
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void VLTimeAlbumProductDetailViewController::viewWillDisappear(bool animated)
{
    ServiceDetailViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
