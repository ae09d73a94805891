/*
 * Drives the user's own album from page requests to taps. A page ask goes out through
 * loadPhotoData and comes back to pageAnswered, which drops stale answers, fills the photo lists
 * and, for a first page outside delete mode, asks for the products whose cards become the table
 * header. m_curPhotoCount links the two: it feeds the tip label, the cards and the check made
 * before a product opens the photo choice. m_deleteMode decides what a tap means and whether the
 * header shows. viewDidLoad has to build the bottom bar before a page is answered, since the
 * answer writes to its label.
 */
#include "albums/photos/VLMyAlbumViewController.h"

#include "albums/browser/VLMyAlbumPhotoBrowser.h"
#include "albums/requests/PhotoService.h"
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/VorloAlbumUploadPopView.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/requests/VLTimeAlbumOrder.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"
#include "core/shell/ToastChannel.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/cells/VLTimeAlbumProductCell.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

namespace {

constexpr const char* myAlbumLogTag = "VLMyAlbumViewController";
constexpr int myAlbumUploadKind = 2;

Size myAlbumScreen() { return Screen::main().size(); }
// A missing, null or empty list counts as no records, so callers need just this one test before
// they index or iterate.
bool myAlbumHoldsRecords(const Json& list) { return list.is_array() && !list.empty(); }

}

VLMyAlbumViewController::VLMyAlbumViewController()
    : SchoolPhotoBaseViewController(std::string(), title)
{
}

VLMyAlbumViewController::~VLMyAlbumViewController() = default;

// Needs a shared_ptr that already owns the screen, so it can't be called from the constructor;
// viewDidLoad is the first place here that uses it.
std::shared_ptr<VLMyAlbumViewController> VLMyAlbumViewController::self()
{
    return std::static_pointer_cast<VLMyAlbumViewController>(shared_from_this());
}

// Callbacks capture this weak form, so a request or button action that outlives the screen finds
// nothing to lock and does nothing.
std::weak_ptr<VLMyAlbumViewController> VLMyAlbumViewController::weakSelf() { return self(); }

void VLMyAlbumViewController::viewDidLoad()
{
    SchoolPhotoBaseViewController::viewDidLoad();
    showLoadingAnimation(true);
    m_selectName = title;
    titleLabel()->setText(title);
    m_selectPhotoIds.clear();
    // m_delPop is used without a check, so it has to exist once the base viewDidLoad has returned.
    m_delPop->setDelegrate(std::static_pointer_cast<PhotoDelPopDelegrate>(self()));
    // -1 means that no count has been read yet, as opposed to 0 for an album known to be empty. A
    // product tap is refused while it stands.
    m_curPhotoCount = -1;
    m_currentNumber = 0;
    addRightButtonWithSourceImage("album-del-bg");
    // Creates m_tipLabel and m_bottomView, which pageAnswered and the delete mode switch use
    // without a null check.
    addBottomView();
    auto weak = weakSelf();
    // A delete or an upload from any screen posts it: the first page is read again.
    m_deleteObserver = NotificationCenter::defaultCenter().addObserver(VLMyAlbumPhotoBrowser::deletedNotification, [weak](const Notification&) {
        if (auto screen = weak.lock())
            screen->tableHeaderRefresh();
    });
    // Works beside the notification above: a change record takes the single photo out at once,
    // while the notification reads the first page again.
    m_photoChanges = RecordChanges::shared().hear(RecordChanges::kMyAlbumPhoto, weak, &VLMyAlbumViewController::photoChanged);
}

void VLMyAlbumViewController::viewWillAppear(bool animated)
{
    SchoolPhotoBaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    showUploadButton();
    // viewWillDisappear ends the page view with the same analyticsPage name; the two have to stay
    // equal for the pair to match.
    AnalyticsClient::shared().beginLogPageView(analyticsPage);
}

void VLMyAlbumViewController::viewWillDisappear(bool animated)
{
    SchoolPhotoBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(analyticsPage);
}

// Paging ------------------------------------------------------------------------------------------

void VLMyAlbumViewController::loadPhotoData(const ListPager::Ask& ask)
{
    // The ask is copied into both callbacks so that pageAnswered can tell which request it belongs
    // to. A transport failure arrives there as a null answer.
    HttpRequestData request;
    request.data["currentPage"] = ask.page;
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/myalbum/list", request.data,
        [weak, ask](const Json& answer) {
            if (auto screen = weak.lock())
                screen->pageAnswered(ask, &answer);
        },
        [weak, ask] {
            if (auto screen = weak.lock())
                screen->pageAnswered(ask, nullptr);
        });
}

void VLMyAlbumViewController::post(std::string_view path, const Json& parameters, void (VLMyAlbumViewController::*handler)(const Json*))
{
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL(path, parameters,
        [weak, handler](const Json& answer) {
            if (auto screen = weak.lock())
                ((*screen).*handler)(&answer);
        },
        [weak, handler] {
            if (auto screen = weak.lock())
                ((*screen).*handler)(nullptr);
        });
}

// Handles the three outcomes of a page: no answer, a refusal, and a success that may still hold no
// records. Only success touches the photo lists, so a failed refresh leaves the earlier photos in
// place.
void VLMyAlbumViewController::pageAnswered(const ListPager::Ask& ask, const Json* answer)
{
    // Has to come first: an answer to a superseded ask must not end the loading state or add
    // records to a list that a newer ask is about to replace.
    if (!m_photoPager.isCurrent(ask))
        return;
    showLoadingAnimation(false);
    endRefreshing();
    const bool firstPage = ask.replaces;
    // Stands before the null check, so the products are asked for even when the first page itself
    // failed. Delete mode skips it because no header is shown then.
    if (firstPage && !m_deleteMode)
        loadTimeAlbumProduct();
    if (!answer) {
        m_photoPager.failed(ask);
        return;
    }
    Log::info(myAlbumLogTag, answer->dump());
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        // A refused page leaves the photos shown.
        m_photoPager.failed(ask);
        ToastChannel::show(json::text(*answer, "failInfo"));
    } else {
        const Json& list = json::member(*answer, "list");
        // The pager is told 0 when the list is missing or empty, and otherwise the number of
        // records in this page.
        m_photoPager.received(ask, myAlbumHoldsRecords(list) ? list.size() : 0);
        // Cleared here and not when the request is sent, so the old photos stay visible until
        // their replacement has arrived. Later pages skip this and add to what is held.
        if (firstPage) {
            m_zoneContentTempArr = Json::array();
            m_zoneContentArr = Json::array();
        }
        if (myAlbumHoldsRecords(list)) {
            // The total is taken from a first page with records; further pages leave it as it was.
            if (firstPage)
                m_curPhotoCount = json::integerValue(*answer, "totalNum");
            hideNoDataBackImage();
            sortZoneContentData(list, false);
            // The records just added have not been through the selection yet, so the check state
            // is set again for the whole list.
            if (m_deleteMode)
                resetSelectState();
        } else if (firstPage) {
            // An album emptied since the last look holds no photo, whatever it counted before.
            m_curPhotoCount = 0;
        } else {
            ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", ""));
        }
        // The label never shows a negative number: a total of -1 is written as 0, and 12 as 12.
        if (firstPage)
            m_tipLabel->setText(format("已上传%ld张", static_cast<long long>(std::max<std::int64_t>(m_curPhotoCount, 0))));
        // Cards already on the screen were filled with the previous count, so they are given the
        // new one here without waiting for the product answer.
        updateProductState();
    }
    // Also reached after a refusal, but not after a transport failure, which has returned above.
    m_photoTable->reloadData();
}

// Products ----------------------------------------------------------------------------------------

void VLMyAlbumViewController::loadTimeAlbumProduct()
{
    // The failure callback is empty on purpose of the flow: the cards and product list from the
    // last good answer simply stay. No message is shown.
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/timeAlbum/getPros", HttpRequestData().data,
        [weak](const Json& answer) {
            if (auto screen = weak.lock())
                screen->productsAnswered(answer);
        },
        [] { });
}

void VLMyAlbumViewController::productsAnswered(const Json& answer)
{
    if (!ResponseEnvelope::hasSuccessResult(answer))
        return;
    // Stored before the product list is checked, so the number is updated even by an answer
    // without products. makeOrder passes it into each new order.
    m_currentNumber = json::integerValue(answer, "myAlbumPhotoNum");
    const Json& products = json::member(answer, "proList");
    if (!myAlbumHoldsRecords(products))
        return;
    // Replaced together with the cards, because a card's tag is an index into this list.
    m_productArr = products;
    addHeaderView(m_productArr);
}

// Builds a new header each time, two cards to a page. On a 375 wide screen a card is (375 - 30) *
// 0.5 = 172.5 wide and the header 172.5 * 0.56 + 75 = 171.6 high.
void VLMyAlbumViewController::addHeaderView(const Json& products)
{
    const double W = myAlbumScreen().width;
    const double w = (W - 30) * 0.5;
    const double h = w * 0.56 + 75;
    const std::size_t n = products.is_array() ? products.size() : 0;
    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, W, h });
    m_scrollView->setBackgroundColor(Color::whiteColor());
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    // The page count is half the cards, rounded up: 3 cards give 3 / 2 + 3 % 2 = 2 pages, 4 cards
    // give 2 as well.
    m_scrollView->setContentSize({ W * static_cast<double>(n / 2 + n % 2), h });
    m_productViewArr.clear();
    auto weak = weakSelf();
    for (std::size_t i = 0; i < n; ++i) {
        // Each finished pair adds 10 more, which makes up the page's right margin. With W = 375
        // the cards start at 10, 192.5, 385 and 567.5, so the third sits 10 into the second page,
        // just as the first does in its own.
        const double x = (w + 10) * static_cast<double>(i) + 10 + static_cast<double>(i / 2) * 10;
        auto card = VLTimeAlbumProductCell::initWithFrame({ x, 0, w, h });
        card->setData(products[i], m_curPhotoCount);
        // The tag carries the index that albumProductCilckAction uses to find the product again.
        card->setTag(static_cast<int>(i));
        card->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
            auto screen = weak.lock();
            if (auto view = tap.view(); screen && view)
                screen->albumProductCilckAction(view->tag());
        }));
        m_scrollView->addSubview(card);
        m_productViewArr.push_back(std::move(card));
    }
    // Delete mode shows no header; leaving it puts this one back.
    if (!m_deleteMode)
        m_photoTable->setTableHeaderView(m_scrollView);
    // Comes after the header has been set, because the empty view takes its top edge from the
    // header's height. An empty first page therefore gets its empty view from here and not from
    // pageAnswered.
    if (m_zoneContentTempArr.empty())
        showNoDataBackImage();
}

// Refills the existing cards in place, which keeps the scroll position that a rebuilt header would
// lose.
void VLMyAlbumViewController::updateProductState()
{
    if (!m_productArr.is_array() || m_productViewArr.empty())
        return;
    // Bounded by both lists, so a card without a product, or a product without a card, is passed
    // over.
    for (std::size_t i = 0; i < m_productViewArr.size() && i < m_productArr.size(); ++i)
        m_productViewArr[i]->setData(m_productArr[i], m_curPhotoCount);
}

std::shared_ptr<VLTimeAlbumOrder> VLMyAlbumViewController::makeOrder(const Json& product) const
{
    // Reads m_currentNumber at the time of the call, so an order carries the number from the
    // latest product answer.
    return VLTimeAlbumOrder::fromProduct(product, m_currentNumber);
}

// Shared end of the three ways into the photo choice. modelUrls is null for a product without
// templates, otherwise the list of the chosen template's pictures. The order travels as a record
// beside the JSON arguments, and nothing is pushed if the screen can't be made or there is no
// navigation controller.
void VLMyAlbumViewController::openPhotoSelection(const Json& modelUrls, const Json& product, std::shared_ptr<VLTimeAlbumOrder> order)
{
    ScreenArgs args(Json { { "modelUrls", modelUrls }, { "needPhotoNumber", json::integerValue(product, "photoNum") }, { "showHead", false } });
    args.setRecord(std::move(order));
    auto screen = AppSeams::shared().screens.make("VLMyAlbumSelectPhotoViewController", args);
    if (auto navigation = navigationController(); screen && navigation)
        navigation->pushViewController(screen, true);
}

// Goes from a tapped card to the photo choice: check the count, build the order, then settle the
// template. No template is needed, one is taken as it is, and several open the pop, which
// continues in productModelDidSelected.
void VLMyAlbumViewController::albumProductCilckAction(int tag)
{
    if (tag < 0 || !m_productArr.is_array() || static_cast<std::size_t>(tag) >= m_productArr.size())
        return;
    const Json product = m_productArr[static_cast<std::size_t>(tag)];
    // An album of exactly the needed size passes: with 20 photos held, a product asking for 20
    // goes on and one asking for 21 gets the toast. An unread count is refused in the same way.
    if (m_curPhotoCount == -1 || json::integerValue(product, "photoNum") > m_curPhotoCount) {
        ToastChannel::show(notEnoughPhotosToast);
        return;
    }
    auto order = makeOrder(product);
    if (!order->hasModel) {
        openPhotoSelection(nullptr, product, std::move(order));
        return;
    }
    const Json& models = json::member(product, "modelList");
    if (!myAlbumHoldsRecords(models)) {
        ToastChannel::show("模版信息获取失败");
        return;
    }
    if (models.size() > 1) {
        // Kept because the pop hands back only the template; productModelDidSelected needs the
        // product to build its order. It must be set before the pop is shown.
        m_modelProduct = product;
        showProductModelsView(models);
        return;
    }
    const Json& model = models[0];
    order->productModelId = json::member(model, "id");
    order->productModelName = json::text(model, "templateName");
    order->hasModel = true;
    // The template's pictures come as one comma-separated text, so "a.jpg,b.jpg" is passed on as a
    // list of two.
    openPhotoSelection(split(json::text(model, "bigTemplateUrl"), ","), product, std::move(order));
}

void VLMyAlbumViewController::showProductModelsView(const Json& models)
{
    // Held as a member, so the screen keeps a reference to the pop after this method returns.
    m_productModelView = VLTimeAlbumProductModelView::initWithData(models);
    m_productModelView->setDelegate(std::static_pointer_cast<VLTimeAlbumProductModelViewDelegate>(self()));
    m_productModelView->show();
}

void VLMyAlbumViewController::productModelDidSelected(const Json& modelId, const std::string& modelName,
    const std::vector<std::string>& modelBackImageUrls)
{
    // The order made at the tap was dropped when the pop opened, so a fresh one is built from the
    // remembered product and given the chosen template.
    auto order = makeOrder(m_modelProduct);
    order->productModelId = modelId;
    order->productModelName = modelName;
    order->hasModel = true;
    openPhotoSelection(modelBackImageUrls, m_modelProduct, std::move(order));
}

// Bottom bar and import ---------------------------------------------------------------------------

void VLMyAlbumViewController::addBottomView()
{
    const Size screen = myAlbumScreen();
    // The bar's top is the screen height less 50 + 44 + 20: on a screen 667 high it starts at 553.
    m_bottomView = std::make_shared<View>(Rect { 0, screen.height - bottomBarHeight - 44 - 20, screen.width, bottomBarHeight });
    m_bottomView->setBackgroundColor(Color::whiteColor());
    auto line = std::make_shared<View>(Rect { 0, 0, screen.width, 1 });
    line->setBackgroundColor(UITool::mainGrayColor());
    m_bottomView->addSubview(line);
    m_tipLabel = std::make_shared<Label>(Rect { 10, 10, screen.width - 100, 30 });
    m_tipLabel->setFont(Font::systemFont(14));
    m_tipLabel->setText("已上传0张");
    m_bottomView->addSubview(m_tipLabel);
    m_uploadButton = std::make_shared<Button>(ButtonType::Custom, Rect { screen.width - 90, 10, 80, 30 });
    m_uploadButton->setBackgroundColor(UITool::mainGreenColor());
    m_uploadButton->setClipsToBounds(true);
    m_uploadButton->layer()->setCornerRadius(15);
    m_uploadButton->titleLabel()->setFont(Font::systemFont(14));
    m_uploadButton->setTitle("导入", ControlState::Normal);
    m_uploadButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    // The screen owns the button and the button holds this action, so a strong capture would keep
    // both alive for good.
    auto weak = weakSelf();
    m_uploadButton->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->goToUploadPhoto();
    }, ControlEvent::TouchUpInside, this);
    m_bottomView->addSubview(m_uploadButton);
    view()->addSubview(m_bottomView);
}

void VLMyAlbumViewController::goToUploadPhoto()
{
    auto pop = VorloAlbumUploadPopView::initWithStyle(1);
    auto weak = weakSelf();
    pop->setClickBlock([weak](int index) {
        if (auto screen = weak.lock())
            screen->uploadPopClicked(index);
    });
    pop->show();
}

void VLMyAlbumViewController::uploadPopClicked(int index)
{
    // Only choices 0 and 1 lead on; the same number is then passed to the next screen as its
    // actionType.
    if (index != 0 && index != 1)
        return;
    auto app = AppDelegate::shared();
    // Asked before the screen is made, so a refusal leaves the user here. Without an application
    // object the check is given a null manager.
    if (UploadPanel::refuseWhileUploading(app ? app->imageUploadManager().get() : nullptr))
        return;
    auto screen = AppSeams::shared().screens.make("AddPhotoViewController", ScreenArgs(Json { { "actionType", index }, { "taskType", myAlbumUploadKind } }));
    if (auto navigation = navigationController(); screen && navigation)
        navigation->pushViewController(screen, false);
}

// Uploads -----------------------------------------------------------------------------------------

void VLMyAlbumViewController::finishedUpload(const std::string&, bool needRefresh)
{
    // Read for the log line alone; without a queue the count is logged as 0.
    auto queue = ImageUploadManager::current();
    Log::info(myAlbumLogTag, format("left task count: %lu", static_cast<unsigned long>(queue ? queue->taskCount() : 0)));
    // An emptied list stays the application's: it holds no task, so keeping it loses nothing.
    uploadBatchEnded();
    if (needRefresh)
        tableHeaderRefresh();
}

void VLMyAlbumViewController::backClick()
{
    // The upload panel gets the first claim on the back button. When it takes the tap, the screen
    // stays where it is.
    if (uploadPanelTakesBack())
        return;
    SchoolPhotoBaseViewController::backClick();
}

// Taps and delete mode ----------------------------------------------------------------------------

void VLMyAlbumViewController::clickCellAtIndexPath(const IndexPath& indexPath, const std::shared_ptr<ImageView>& scrView, const Json& photoId,
    const std::string&)
{
    // In delete mode a tap only changes the selection, so no browser can open until the mode is
    // left.
    if (m_deleteMode) {
        toggleSelection(indexPath);
        return;
    }
    // The table is addressed by index path but the browser by position in the flat list, so the
    // photo is looked up by its id. An index past the end means there is nothing to open.
    const std::size_t index = getClickCellRealIndex(photoId, m_zoneContentTempArr);
    if (index >= m_zoneContentTempArr.size())
        return;
    // The browser gets its own copy of the records: a refresh here leaves its pages in step.
    openBrowser(m_zoneContentTempArr, index, scrView, VLMyAlbumPhotoBrowser::create());
}

// One button both enters and leaves delete mode; an empty album can't enter it.
void VLMyAlbumViewController::rightButtonClickAction()
{
    if (m_deleteMode) {
        cancelClick();
        return;
    }
    if (m_zoneContentTempArr.empty())
        return;
    // Set before the reload, so that the rows are built for the new mode.
    m_deleteMode = true;
    // Only taken off the table: m_scrollView still holds the header, and cancelClick puts it back.
    m_photoTable->setTableHeaderView(nullptr);
    m_photoTable->reloadData();
    if (rightBtn())
        rightBtn()->setBackgroundImage(Image::imageNamed("album-cancel"), ControlState::Normal);
    m_bottomView->setHidden(true);
}

// Undoes each step of rightButtonClickAction and drops the selection. It is also run after a
// successful delete and handed to photoGone, so it has to bear being called when the mode is
// already off.
void VLMyAlbumViewController::cancelClick()
{
    m_deleteMode = false;
    clearSelectState();
    if (rightBtn())
        rightBtn()->setBackgroundImage(Image::imageNamed("album-del-bg"), ControlState::Normal);
    // Null until a product answer with records has come. A header that was built during delete
    // mode is first put on the table here.
    if (m_scrollView)
        m_photoTable->setTableHeaderView(m_scrollView);
    hideDelPop();
    m_photoTable->reloadData();
    m_bottomView->setHidden(false);
}

// The action name has to match the one in PhotoService::sendDeleteMyAlbumPhotos; with another name
// the key would not find a delete that is already out.
std::string VLMyAlbumViewController::deleteKey(const std::string& ids) const { return PhotoService::photosKey("myAlbumDelete", ids); }

void VLMyAlbumViewController::delClick()
{
    auto weak = weakSelf();
    confirmDeletion([weak](const std::string& ids) {
        if (weak.expired())
            return;
        // Once while the same photos' delete is out, from this album or its browser; photos the
        // server has deleted are told to the observers even after the screen is left.
        PhotoService::sendDeleteMyAlbumPhotos(ids, [weak](const Json* answer) {
            auto screen = weak.lock();
            // A screen that still exists but has been left gets no toast and no delete bar.
            if (screen && !screen->hasBeenLeft())
                screen->deleteAnswered(answer);
        });
    });
}

// Both kinds of failure keep delete mode and the selection and bring the delete bar back with the
// selected count, so the user can try again.
void VLMyAlbumViewController::deleteAnswered(const Json* answer)
{
    if (!answer) {
        showDelPop(m_selectPhotoIds.size());
        ToastChannel::show("删除失败");
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        ToastChannel::show(json::text(*answer, "failInfo"));
        showDelPop(m_selectPhotoIds.size());
        return;
    }
    // The screen's own observer of the delete's notification refreshes the first page.
    ToastChannel::show("删除相片成功");
    // The change records are told before this handler runs, so the mode may already be off;
    // leaving it again changes nothing further.
    cancelClick();
}

// Acts on deletions alone. A new description also arrives as a change of this kind and is passed
// over.
void VLMyAlbumViewController::photoChanged(const RecordChanges::Change& change)
{
    // Out at once, before the first page read again answers.
    if (change.what == RecordChanges::What::Deleted)
        photoGone(Json(change.id), [this] { cancelClick(); });
}

// The empty-list view -----------------------------------------------------------------------------

void VLMyAlbumViewController::showNoDataBackImage()
{
    const double W = myAlbumScreen().width;
    const double tableHeight = m_photoTable->bounds().size.height;
    auto header = m_photoTable->tableHeaderView();
    // Without a header the view starts at 0. For a table 600 high and a header of 171.6, the empty
    // view is 600 - 171.6 - 50 = 378.4 high, which leaves the bottom bar free.
    const double top = header ? header->frame().size.height : 0;
    ListEmptyView::show({ 0, top, W, tableHeight - top - bottomBarHeight }, m_photoTable);
}

void VLMyAlbumViewController::hideNoDataBackImage() { ListEmptyView::dismissFromSuperView(m_photoTable); }

}
