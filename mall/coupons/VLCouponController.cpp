/*
 * Shows three full-width tiles, one per section, and opens a screen or closes the keyboard when
 * one is tapped. The table hubTiles ties a section to its cell class, title and picture key, so
 * its order must match the registrations, the cell lookup and the switch on taps. Picture paths
 * are fetched on load and on a pull-down into m_dataSource, which the cells read on each reload.
 * One flag keeps a pull-down from starting a second request. Keyboard events and a notification
 * only move the list up or back.
 */
#include "mall/coupons/VLCouponController.h"

#include "mall/coupons/AddCouponCell.h"
#include "mall/coupons/CouponRoomViewController.h"
#include "mall/coupons/MycouponViewCell.h"
#include "mall/coupons/VLMyCouponController.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

// One row describes one tile, and its index is the tile's section number.
struct HubTile {
    const char* reuseIdentifier;
    const char* title;
    // The member of the server's answer that holds this tile's picture path.
    const char* pictureKey;
};

constexpr HubTile hubTiles[] = {
    { "hallcoupon", "领券大厅", "hallPhoto" },
    { "myCoupon", "我的优惠券", "myCouponPhoto" },
    { "addCoupon", "", "addCouponPhoto" },
};

// True only for screens exactly 480 points high, where the three tiles leave less room around
// them.
bool hubIsShort() { return Screen::main().size().height == 480; }

}

VLCouponController::VLCouponController() = default;

VLCouponController::~VLCouponController() = default;

void VLCouponController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(kTitle);
    view()->setBackgroundColor(Color::whiteColor());
    const Size screen = Screen::main().size();
    m_collectionView = std::make_shared<CollectionView>(Rect { 0, 0, screen.width, screen.height - 44 }, CollectionViewFlowLayout {});
    m_collectionView->setBackgroundColor(Color::whiteColor());
    m_collectionView->setScrollsToTop(false);
    // Each tile has an identifier of its own, so a cell is reused only for the same section. The
    // third one must make an AddCouponCell, because the cell lookup tells the tiles apart by
    // class.
    m_collectionView->registerClass([](const std::string&) { return MycouponViewCell::fromNib(); }, hubTiles[0].reuseIdentifier);
    m_collectionView->registerClass([](const std::string&) { return MycouponViewCell::fromNib(); }, hubTiles[1].reuseIdentifier);
    m_collectionView->registerClass([](const std::string&) { return AddCouponCell::fromNib(); }, hubTiles[2].reuseIdentifier);
    auto self = std::static_pointer_cast<VLCouponController>(shared_from_this());
    m_collectionView->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    m_collectionView->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
    view()->addSubview(m_collectionView);

    // The closures below are kept by the list, the keyboard monitor and the notification center,
    // so they hold the controller weakly and do nothing once it is gone.
    std::weak_ptr<VLCouponController> weak = self;
    getCouponPhoto();
    m_collectionView->addHeader([weak] {
        if (auto hub = weak.lock())
            hub->headerRefresh();
    });
    m_keyboard = VLKeyboard::addMonitorWithShowBack(
        [weak](std::int64_t height) {
            // The keyboard's height becomes a negative top: a height of 260 puts the list at -260.
            // The list keeps its size and slides up as a whole.
            if (auto hub = weak.lock())
                hub->placeList(-static_cast<double>(height));
        },
        [weak](std::int64_t) {
            if (auto hub = weak.lock())
                hub->placeList(0);
        });
    // Lets the bind tile ask for the list to be put back without knowing this controller.
    m_makeViewFrame = NotificationCenter::defaultCenter().addObserver(AddCouponCell::kMakeViewFrame, [weak](const Notification&) {
        if (auto hub = weak.lock())
            hub->makeViewFrame();
    });
}

void VLCouponController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void VLCouponController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void VLCouponController::headerRefresh()
{
    // A pull during a running request starts nothing. Its refresh header is ended by
    // photosAnswered when the running request comes back.
    if (m_isThreadRunning)
        return;
    getCouponPhoto();
}

void VLCouponController::getCouponPhoto()
{
    // Set before the request goes out and cleared only in photosAnswered, so both callbacks must
    // lead there; otherwise later pull-downs would be refused.
    m_isThreadRunning = true;
    std::weak_ptr<ViewController> weak = weak_from_this();
    VLBaseRequest::requestDictionaryWithPostURL("app/creditMall/getCouponPhoto", HttpRequestData().data,
        [weak](const Json& answer) {
            if (auto hub = std::static_pointer_cast<VLCouponController>(weak.lock()))
                hub->photosAnswered(&answer);
        },
        [weak] {
            if (auto hub = std::static_pointer_cast<VLCouponController>(weak.lock()))
                hub->photosAnswered(nullptr);
        });
}

void VLCouponController::photosAnswered(const Json* answer)
{
    // The flag and the header are reset before the answer is looked at, so each outcome allows a
    // new pull-down.
    m_isThreadRunning = false;
    m_collectionView->headerEndRefreshing();
    // Without an answer the pictures already shown stay, and no message appears.
    if (!answer)
        return;
    if (ResponseEnvelope::hasSuccessResult(*answer)) {
        const Json& pictures = json::member(*answer, "resultInfo");
        // Anything but an object is replaced by an empty one, so m_dataSource stays an object and
        // the tiles fall back to the placeholder.
        m_dataSource = pictures.is_object() ? pictures : Json::object();
    } else if (auto failInfo = json::text(*answer, "failInfo"); !failInfo.empty()) {
        // A refusal by the server shows its reason, if it gave one, and keeps the earlier paths;
        // the reload below then draws the same pictures again.
        ToastChannel::show(failInfo);
    }
    m_collectionView->reloadData();
}

void VLCouponController::placeList(double top)
{
    const Size screen = Screen::main().size();
    m_collectionView->setFrame({ 0, top, screen.width, screen.height - 50 });
}

void VLCouponController::makeViewFrame()
{
    // The list goes back directly and does not wait for the keyboard. When the keyboard then
    // closes, its callback places the list at 0 again, which changes nothing.
    placeList(0);
    view()->endEditing(true);
}

// Starting a drag ends typing, so the user does not scroll a list that is still shifted up.
void VLCouponController::scrollViewWillBeginDragging(ScrollView&) { makeViewFrame(); }

// Three sections of one item each, so the section number alone names the tile and the section
// insets make the gaps between tiles.
int VLCouponController::numberOfSectionsInCollectionView(CollectionView&) { return 3; }

int VLCouponController::numberOfItemsInSection(CollectionView&, int) { return 1; }

std::optional<Size> VLCouponController::sizeForItemAtIndexPath(CollectionView&, const IndexPath&)
{
    const Size screen = Screen::main().size();
    // The three tiles share the height left after the 44 point bar and a fixed margin. On a 667
    // point screen that is (667 - 44 - 70) / 3, about 184.3 each; with the 10 point top inset of
    // each section they take 583 of the list's 623, so all three fit without scrolling.
    return Size { screen.width - 20, (screen.height - 44 - (hubIsShort() ? 50 : 70)) / 3 };
}

std::optional<EdgeInsets> VLCouponController::insetForSectionAtIndex(CollectionView&, int)
{
    const double side = hubIsShort() ? 12 : 10;
    return EdgeInsets { 10, side, 0, side };
}

std::shared_ptr<CollectionViewCell> VLCouponController::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    // The clamp keeps the table access in range whatever section is asked for.
    const HubTile& tile = hubTiles[std::clamp(indexPath.section, 0, 2)];
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(tile.reuseIdentifier, indexPath);
    std::shared_ptr<ImageView> picture;
    // The cell's class decides what is filled: only this kind takes the title from the table,
    // while the bind tile gets just its picture.
    if (auto hubTile = std::dynamic_pointer_cast<MycouponViewCell>(cell)) {
        hubTile->title->setText(tile.title);
        picture = hubTile->backImage;
    } else if (auto bindTile = std::dynamic_pointer_cast<AddCouponCell>(cell)) {
        picture = bindTile->backImage;
    }
    // Each branch below sets an image, so a reused cell cannot keep the one it showed before.
    if (picture) {
        // A missing key also reads as null here, which is why the test below asks contains as
        // well.
        const Json& path = json::member(m_dataSource, tile.pictureKey);
        // A null the server sent shows the app's own picture; a missing key (the answer not yet in,
        // or none sent) waits on the placeholder and asks for nothing.
        if (m_dataSource.contains(tile.pictureKey) && path.is_null())
            picture->setImage(Image::imageNamed(std::string(kDefaultPicture) + ".png"));
        else if (path.is_null())
            picture->setImage(Image::imageNamed(kDefaultPicture));
        else
            picture->setImageWithURL(UserInfo::getImgUrl(path), Image::imageNamed(kDefaultPicture));
    }
    return cell;
}

void VLCouponController::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    switch (indexPath.section) {
    case 0:
        if (auto navigation = navigationController())
            navigation->pushViewController(std::make_shared<CouponRoomViewController>(), true);
        break;
    case 1:
        if (auto navigation = navigationController())
            navigation->pushViewController(std::make_shared<VLMyCouponController>(), true);
        break;
    // The bind tile opens no screen; a tap on it outside its controls only puts the list back and
    // closes the keyboard.
    default:
        makeViewFrame();
        break;
    }
}

}
