/*
 * Requests the time-album products and shows them in a table with one section per product, so that
 * section headers make the gaps between rows. The constructor registers the layout, whose builder
 * fills `table`; viewDidLoad connects the table to the screen and sends the request.
 * productsAnswered stores the album photo count and the list, and the table reads the list back
 * through the data source methods. A tap hands the product's record and the stored count to the
 * detail screen.
 */
#include "photobook/products/VLTimePhotoController.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

constexpr const char* rowPlaceholder = "default-dym-image640x360";
constexpr const char* recordTitle = "订购记录";

// The row: the advertising picture over the whole width, the name at the left and the price at the
// right below it.
Nib::Objects buildPhotoCell()
{
    // On a screen 375 wide with a row of 190, the picture is 375 by 150 and the text band below is
    // 40 high; the price spans 253 to 363, which leaves 12 at the right.
    const double w = Screen::main().size().width;
    const double row = VLTimePhotoController::kRowHeight;
    auto cell = std::make_shared<VoTimePhotoCell>();
    cell->setFrame({ 0, 0, w, row });
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(Color::whiteColor());
    auto picture = std::make_shared<ImageView>(Rect { 0, 0, w, row - 40 });
    picture->setContentMode(ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    auto name = std::make_shared<Label>(Rect { 12, row - 40, w - 132, 40 });
    name->setFont(Font::systemFont(15));
    name->setTextColor(Color::rgb(51, 51, 51));
    auto price = std::make_shared<Label>(Rect { w - 122, row - 40, 110, 40 });
    price->setFont(Font::boldSystemFont(15));
    price->setTextColor(UITool::mainRedColor());
    price->setTextAlignment(TextAlignment::Right);
    // The cell's outlets are weak pointers, so the content view has to own the three views.
    // Without this step they would be gone when the function returns.
    for (std::shared_ptr<View> view : { std::shared_ptr<View>(picture), std::shared_ptr<View>(name), std::shared_ptr<View>(price) })
        cell->contentView()->addSubview(view);
    cell->advertisementPhoto = picture;
    cell->photoName = name;
    cell->photoPrice = price;
    return { cell };
}

// Sets the owner's `table` as a side effect, which viewDidLoad relies on; the returned list holds
// just the root view.
Nib::Objects buildPhotoScreen(VLTimePhotoController& owner)
{
    const Size screen = Screen::main().size();
    auto root = std::make_shared<View>(Rect { 0, 0, screen.width, screen.height });
    root->setBackgroundColor(Color::rgb(239, 239, 244));
    owner.table = std::make_shared<TableView>(root->bounds());
    owner.table->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    owner.table->setBackgroundColor(Color::rgb(239, 239, 244));
    owner.table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    root->addSubview(owner.table);
    return { root };
}

// Called while the constructor prepares the base class's argument, so the builder is registered
// before the base receives the name. The check keeps later screens from registering it again.
std::string photoScreenNib()
{
    if (!Nib::exists(VLTimePhotoController::kNibName))
        Nib::registerBuilder<VLTimePhotoController>(VLTimePhotoController::kNibName, &buildPhotoScreen);
    return VLTimePhotoController::kNibName;
}

}

VoTimePhotoCell::VoTimePhotoCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
}

std::shared_ptr<VoTimePhotoCell> VoTimePhotoCell::fromNib()
{
    // The row is built without an owner, so the builder ignores its argument and the load below
    // passes null.
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return buildPhotoCell(); });
    Nib::Objects objects = Nib::load(kNibName, nullptr);
    // The result is null when the layout yields nothing or its last object is of another type.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<VoTimePhotoCell>(objects.back());
}

std::shared_ptr<VoTimePhotoCell> VoTimePhotoCell::VoTimePhotoCellWithTableView(TableView& table)
{
    // A reused cell still shows its previous product until cellForRowAtIndexPath overwrites the
    // texts and the picture. The identifier must be the one given in the constructor, or no cell
    // would be found again.
    if (auto cell = std::dynamic_pointer_cast<VoTimePhotoCell>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return fromNib();
}

VLTimePhotoController::VLTimePhotoController()
    : BaseViewController(photoScreenNib())
{
}

void VLTimePhotoController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Started before the request goes out; productsAnswered stops it for success and failure
    // alike.
    showLoadingAnimation(true);
    auto self = std::static_pointer_cast<VLTimePhotoController>(shared_from_this());
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    titleLabel()->setText(kPageName);

    const double width = Screen::main().size().width;
    rightBtn()->setFrame({ width - 88, 0, 88, 44 });
    rightBtn()->setTitle(recordTitle, ControlState::Normal);
    rightBtn()->setTitleColor(Color::whiteColor(), ControlState::Normal);
    // The button belongs to the screen, so a strong pointer in its handler would form a cycle and
    // keep the screen alive.
    std::weak_ptr<VLTimePhotoController> weak = self;
    rightBtn()->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->pushToRecordVc();
    }, ControlEvent::TouchUpInside);
    rightBtn()->setHidden(false);

    loadTimeAlbumProduct();
    table->setTableFooterView(std::make_shared<View>());
}

void VLTimePhotoController::loadTimeAlbumProduct()
{
    HttpRequestData request;
    // Both callbacks hold the screen weakly: an answer that arrives after the screen is destroyed
    // does nothing, and the pending request does not prolong its life.
    std::weak_ptr<VLTimePhotoController> weak = std::static_pointer_cast<VLTimePhotoController>(shared_from_this());
    VLBaseRequest::requestDictionaryWithPostURL("app/timeAlbum/getPros", request.data,
        [weak](const Json& answer) {
            if (auto screen = weak.lock())
                screen->productsAnswered(&answer);
        },
        [weak] {
            if (auto screen = weak.lock())
                screen->productsAnswered(nullptr);
        });
}

// Takes the outcome of the request: a pointer to the reply, or null when the request failed. The
// pointer is used only during the call; what is needed later is copied into the members.
void VLTimePhotoController::productsAnswered(const Json* answer)
{
    // A screen that was left but still exists must not show toasts or reload its table for a late
    // answer.
    if (hasBeenLeft())
        return;
    showLoadingAnimation(false);
    if (!answer)
        return;
    // The server answered but refused, so its own "failInfo" text is shown. A failed request
    // returns above without a toast from here.
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        ToastChannel::show(json::text(*answer, "failInfo"));
        return;
    }
    // Stored before the list is looked at, so the count is updated even when the reply has no
    // products.
    m_currentPhotoNumber = json::member(*answer, "myAlbumPhotoNum");
    const Json& list = json::member(*answer, "proList");
    // A missing, empty or non-array list leaves m_productArray as it was. It therefore stays an
    // array, and its size can serve as the section count.
    if (list.is_array() && !list.empty()) {
        m_productArray = list;
        table->reloadData();
    }
}

void VLTimePhotoController::pushToRecordVc()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Set just for this push and cleared right after it, so the setting does not stay on this
    // screen.
    setHidesBottomBarWhenPushed(true);
    TextAttributes attributes;
    attributes.font = Font::systemFont(20);
    attributes.foregroundColor = Color::whiteColor();
    // The attributes go to the navigation controller's bar, which its screens share, not to the
    // records screen alone.
    navigation->navigationBar()->setTitleTextAttributes(attributes);
    AppSeams::shared().screens.push(*this, "VLRecordController", Json { { "title", recordTitle } }, true);
    setHidesBottomBarWhenPushed(false);
}

// The section number is the product's index in m_productArray; the row number carries no
// information.
int VLTimePhotoController::numberOfSectionsInTableView(TableView&) { return static_cast<int>(m_productArray.size()); }

int VLTimePhotoController::numberOfRowsInSection(TableView&, int) { return 1; }

std::shared_ptr<TableViewCell> VLTimePhotoController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = VoTimePhotoCell::VoTimePhotoCellWithTableView(tableView);
    // Clamping at 0 matters because a negative section would turn into a huge index when cast to
    // std::size_t.
    const Json& product = json::at(m_productArray, static_cast<std::size_t>(std::max(0, indexPath.section)));
    if (auto name = cell->photoName.lock())
        name->setText(json::text(product, "productName"));
    if (auto price = cell->photoPrice.lock())
        price->setText(format("￥%.2f", static_cast<double>(static_cast<float>(json::doubleValue(product, "productPrice")))));
    if (auto picture = cell->advertisementPhoto.lock())
        picture->setImageWithURL(UserInfo::getImgUrl(json::member(product, "photoAdUrl")), Image::imageNamed(rowPlaceholder));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    return cell;
}

std::optional<double> VLTimePhotoController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

std::optional<double> VLTimePhotoController::heightForHeaderInSection(TableView&, int) { return kGap; }

// Only the last section gets a gap below it: with three products, sections 0 and 1 return 0 and
// section 2 returns 8. The others are separated by the next section's header.
std::optional<double> VLTimePhotoController::heightForFooterInSection(TableView&, int section)
{
    return section == static_cast<int>(m_productArray.size()) - 1 ? kGap : 0.0;
}

void VLTimePhotoController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // The negative test must come first, since the cast would otherwise hide the sign.
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= m_productArray.size())
        return;
    // The count is passed as received, so a null one reaches the detail screen as null.
    ScreenArgs args(Json { { "productInfo", m_productArray[static_cast<std::size_t>(indexPath.section)] },
        { "currentPhotoNumber", m_currentPhotoNumber } });
    AppSeams::shared().screens.push(*this, "VLTimeAlbumProductDetailViewController", args, true);
}

// Lets the section headers scroll away instead of sticking to the top, by pulling the top inset up
// by at most one gap. An offset of 5 gives an inset of -5, and 8 or more gives -8.
void VLTimePhotoController::scrollViewDidScroll(ScrollView& scrollView)
{
    const double y = scrollView.contentOffset().y;
    // While the list is pulled down past its top, the inset keeps its last value.
    if (y < 0)
        return;
    EdgeInsets inset = scrollView.contentInset();
    inset.top = y <= kGap ? -y : -kGap;
    scrollView.setContentInset(inset);
}

void VLTimePhotoController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Paired with endLogPageView in viewWillDisappear, which has to use the same page name.
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void VLTimePhotoController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
