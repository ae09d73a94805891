/*
 * Asks the server which products the school has enabled and lists the matching shipped products,
 * one row each with a buy button. viewDidLoad builds the service, the right button and the table
 * before sending the one request, because the answer reloads that table. dataComplete or
 * dataFailed ends the request and clears m_isThreadRunning; a usable answer goes through
 * dealProductState into m_serviceProducts. The table reads its rows from there, and a tapped
 * button brings back its row index, which buyButtonClickAction looks up in the same list.
 */
#include "orders/myservice/MyServiceViewController.h"

#include "orders/myservice/ServiceProductCell.h"
#include "orders/records/ProductRecordViewController.h"
#include "orders/services/MyServiceService.h"
#include "orders/OrdersText.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/PlistInfoManager.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {
constexpr Color kGroupedBackground = Color::rgb(239, 239, 244);
}

MyServiceViewController::MyServiceViewController() = default;
MyServiceViewController::~MyServiceViewController() = default;

void MyServiceViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUiView();
    if (auto app = AppDelegate::shared())
        app->flags().isVideoListNeedRefresh = true;
}

void MyServiceViewController::initUiView()
{
    titleLabel()->setText(OrdersText::local("kVorloTitleStringMyService"));
    // shared_from_this needs the screen to be owned by a shared_ptr already, so this setup runs
    // from viewDidLoad and cannot move into the constructor.
    auto self = std::static_pointer_cast<MyServiceViewController>(shared_from_this());
    m_recordService = std::make_shared<MyServiceService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    m_isThreadRunning = false;
    showRightButton();
    initRecordTable();
    // Comes last: it uses m_recordService, and its answer reloads m_recordTable.
    getProductData();
}

void MyServiceViewController::showRightButton()
{
    const auto& button = rightBtn();
    button->setFrame({ Screen::main().size().width - 70, 8, 60, 30 });
    button->setTitle(OrdersText::local("kVorloTitleStringServiceRecord"), ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(14));
    button->setHidden(false);
    // The button outlives this call and keeps the action, so the action holds the screen weakly; a
    // strong pointer would let the screen and its own button keep each other alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    button->addTarget(
        [weak](Control&) {
            if (auto self = std::static_pointer_cast<MyServiceViewController>(weak.lock()))
                self->rihghtButtonClickAction();
        },
        ControlEvent::TouchUpInside);
}

void MyServiceViewController::initRecordTable()
{
    const Size screen = Screen::main().size();
    m_recordTable = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 20 });
    m_recordTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_recordTable->setBackgroundColor(kGroupedBackground);
    // Must agree with the height ServiceProductCell::fromNib builds for the same width: 240 from a
    // width of 375 up, 220 below it. Change both together, or the cards no longer fit their rows.
    m_recordTable->setRowHeight(screen.width >= 375 ? 240 : 220);
    auto self = std::static_pointer_cast<MyServiceViewController>(shared_from_this());
    m_recordTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_recordTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_recordTable);
}

void MyServiceViewController::getProductData()
{
    // One request at a time: a call made while the flag is up sends nothing. Either answer lowers
    // the flag again.
    if (m_isThreadRunning)
        return;
    m_isThreadRunning = true;
    auto user = UserInfo::sharedUserInfo();
    m_recordService->getProductList(OrdersText::deviceDigest(), user->userType, user->userId, user->schoolId);
}

void MyServiceViewController::dataComplete(const Json& result, int tag)
{
    // Cleared before the checks below, so an answer that is then dropped still allows the next
    // request.
    m_isThreadRunning = false;
    if (tag != MyServiceService::productIndexTag || hasBeenLeft())
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        // A refusal without a failInfo text is passed over silently, and the rows stay as they
        // were.
        if (auto failInfo = json::text(result, "failInfo"); !failInfo.empty())
            ToastChannel::show(failInfo);
        return;
    }
    const Json& enabled = json::member(result, "resultInfo");
    // An empty or malformed list returns before dealProductState, so rows already shown are kept
    // rather than cleared.
    if (!enabled.is_array() || enabled.empty())
        return;
    dealProductState(enabled);
    m_recordTable->reloadData();
}

void MyServiceViewController::dataFailed(const Json&, int)
{
    m_isThreadRunning = false;
    if (!hasBeenLeft())
        ToastChannel::show(OrdersText::networkFailure);
}

// The outer loop follows the server's list, which gives the rows its order: enabled ids 6 then 1
// show product 6 first even if the shipped list begins with 1. An id with no shipped product adds
// no row, and an id sent twice adds its row twice.
void MyServiceViewController::dealProductState(const Json& enabled)
{
    Json rows = Json::array();
    auto shipped = PlistInfoManager::products();
    for (const Json& entry : enabled) {
        const long long id = json::integerValue(entry, "id");
        if (!shipped || !shipped->is_array())
            continue;
        for (const Json& product : *shipped)
            if (product.is_object() && json::integerValue(product, "id") == id)
                rows.push_back(product);
    }
    // The rows are built aside and replace the old list as a whole. Without a shipped list they
    // come out empty.
    m_serviceProducts = std::move(rows);
}

int MyServiceViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_serviceProducts.size()); }

std::shared_ptr<TableViewCell> MyServiceViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ServiceProductCell>(table.dequeueReusableCellWithIdentifier(ServiceProductCell::kNibName));
    if (!cell)
        cell = ServiceProductCell::fromNib();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const Json& product = json::at(m_serviceProducts, static_cast<std::size_t>(indexPath.row));
    cell->name->setText(json::text(product, "name"));
    cell->picture->setImage(Image::imageNamed(json::text(product, "pic")));
    // A reused cell still has the action from its earlier row; clearing it first keeps one tap to
    // one purchase screen.
    cell->buyButton->removeTarget(nullptr);
    // The action reads the row from this tag at the moment of the tap, so the tag has to be set
    // again whenever the cell is reused.
    cell->buyButton->setTag(indexPath.row);
    std::weak_ptr<ViewController> weak = weak_from_this();
    cell->buyButton->addTarget(
        [weak](Control& sender) {
            if (auto self = std::static_pointer_cast<MyServiceViewController>(weak.lock()))
                self->buyButtonClickAction(sender.tag());
        },
        ControlEvent::TouchUpInside);
    return cell;
}

// The product's id picks the package screen: 1 opens the service detail and 6 the album product. A
// product with another id still gets a row, but its button opens nothing.
void MyServiceViewController::buyButtonClickAction(int row)
{
    const Json& product = json::at(m_serviceProducts, static_cast<std::size_t>(row));
    switch (json::integerValue(product, "id")) {
    case 1:
        AppSeams::shared().screens.push(*this, "ServiceDetailViewController",
            Json { { "productId", json::member(product, "id") }, { "productName", OrdersText::local("kVorloViewTextVideoProduct") } });
        return;
    case 6:
        AppSeams::shared().screens.push(*this, "AlbumProductViewController",
            Json { { "productId", json::member(product, "id") }, { "productName", OrdersText::local("kVorloViewTextAlbumProduct") } });
        return;
    default:
        return;
    }
}

void MyServiceViewController::rihghtButtonClickAction()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ProductRecordViewController>(), true);
}

void MyServiceViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    // Placed after the base call, so the button ends up visible whatever that call does to it.
    rightBtn()->setHidden(false);
}

void MyServiceViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
