/*
 * Shows the user's photos in a paged grid and lets them choose some, giving a chosen photo a slot
 * number in "indexInModel". m_photoArr holds the loaded rows and m_selPhotoArr the chosen ones;
 * both keep their own copy of an entry, so a tap, a clear and an arriving page have to keep the
 * numbers in step. Pages go from tableHeaderRefresh or tableFooterLoad through send to
 * pageAnswered. gotoEditPhoto finally hands the choice to a new designer, to the delegate or to
 * the order check, depending on m_hasModel and m_timeAlbumOrder.
 */
#include "photobook/picker/VLMyAlbumSelectPhotoViewController.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/requests/VLTimeAlbumOrder.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "photobook/designer/VLDesignPhotoController.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/cells/PhotoCell.h"
#include "widgets/controls/UICheckBox.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

namespace {

constexpr std::int64_t preNumFrom = 15;
const Color lightGrey = Color::rgb(200, 200, 200);

double screenW() { return Screen::main().bounds().width(); }
double screenH() { return Screen::main().bounds().height(); }

// Anything but an array gives no paths, and entries that are not strings are skipped: ["a", 3,
// "b"] yields "a" and "b".
std::vector<std::string> pathsOf(const Json& list)
{
    std::vector<std::string> paths;
    if (list.is_array())
        for (const Json& path : list)
            if (path.is_string())
                paths.push_back(path.get<std::string>());
    return paths;
}

std::shared_ptr<View> greyLine(const Rect& frame)
{
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(UITool::mainGrayColor());
    return line;
}

}

std::shared_ptr<VLMyAlbumSelectPhotoViewController> VLMyAlbumSelectPhotoViewController::initWithModelUrls(const Json& modelUrls,
    std::int64_t needPhotoNumber, std::shared_ptr<VLTimeAlbumOrder> orderInfo, bool showHead)
{
    auto paths = pathsOf(modelUrls);
    // Taken before paths is moved away below. It rests on the filtered list, so an array without a
    // single string counts as no model.
    const bool hasModel = !paths.empty();
    return std::make_shared<VLMyAlbumSelectPhotoViewController>(std::move(paths), needPhotoNumber, std::move(orderInfo), showHead, hasModel, Json::array());
}

// Opens the screen with photos already chosen. It passes no order but sets hasModel, and that pair
// is what sends gotoEditPhoto down the delegate path.
std::shared_ptr<VLMyAlbumSelectPhotoViewController> VLMyAlbumSelectPhotoViewController::initWithSelectPhotos(const Json& photos,
    std::int64_t needPhotoNumber, bool showHead)
{
    // Entries keep the "indexInModel" they came with, which tagSelectedPhotos later copies onto
    // the loaded rows.
    Json selected = Json::array();
    if (photos.is_array())
        for (const Json& entry : photos)
            if (entry.is_object())
                selected.push_back(entry);
    return std::make_shared<VLMyAlbumSelectPhotoViewController>(std::vector<std::string> {}, needPhotoNumber, nullptr, showHead, true, std::move(selected));
}

VLMyAlbumSelectPhotoViewController::VLMyAlbumSelectPhotoViewController(std::vector<std::string> urlArr, std::int64_t needPhotoNumber,
    std::shared_ptr<VLTimeAlbumOrder> orderInfo, bool showHead, bool hasModel, Json selected)
    : m_urlArr(std::move(urlArr))
    , m_needPhotoNumber(needPhotoNumber)
    , m_timeAlbumOrder(std::move(orderInfo))
    , m_showHeadView(showHead)
    , m_hasModel(hasModel)
    , m_selPhotoArr(std::move(selected))
{
}

// Works only while a shared_ptr owns the screen, hence not from the constructor.
std::shared_ptr<VLMyAlbumSelectPhotoViewController> VLMyAlbumSelectPhotoViewController::self()
{
    return std::static_pointer_cast<VLMyAlbumSelectPhotoViewController>(shared_from_this());
}

void VLMyAlbumSelectPhotoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    const double W = screenW(), H = screenH();
    view()->setBackgroundColor(Color::whiteColor());
    titleLabel()->setText(title);
    addRightButtonWithSourceImage("album-cancel-sel");
    rightBtn()->setFrame({ W - 80, 8, 70, 30 });

    // The cast drops the fraction so that three cells fit in a row: a width of 320 gives 96, and
    // three take 288 of the grid's 300.
    m_cellWidth = static_cast<int>((W - 30) / 3);
    CollectionViewFlowLayout layout;
    layout.itemSize = { static_cast<double>(m_cellWidth), static_cast<double>(m_cellWidth) };
    layout.minimumInteritemSpacing = 0;
    layout.minimumLineSpacing = 5;
    layout.sectionInset = { 5, 0, 5, 0 };
    // The height leaves room for the bottom bar, whose top addBottomView computes from the same H
    // - bottomHeight - 44 - 20.
    m_photoTable = std::make_shared<CollectionView>(Rect { 10, 5, W - 20, H - bottomHeight - 44 - 20 }, layout);
    m_photoTable->setBackgroundColor(Color::whiteColor());
    m_photoTable->setShowsVerticalScrollIndicator(false);
    PhotoCell::registerLayouts();
    m_photoTable->registerClass([](const std::string&) { return PhotoCell::create({}); }, reuseIdentifier);
    m_photoTable->setDataSource(std::weak_ptr<CollectionViewDataSource>(self()));
    m_photoTable->setDelegate(std::weak_ptr<CollectionViewDelegate>(self()));
    // The grid belongs to this screen, so its footer closure holds the screen weakly to avoid a
    // cycle.
    std::weak_ptr<VLMyAlbumSelectPhotoViewController> weak = self();
    m_photoTable->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->tableFooterLoad();
    });
    view()->addSubview(m_photoTable);

    // Has to follow the creation of the grid, whose frame addHeadView reads and shrinks.
    if (m_showHeadView)
        addHeadView();
    // The right button clears the whole choice. It stays visible without a model, and with a model
    // only when there is an order and no head view.
    if ((m_showHeadView || !m_timeAlbumOrder) && m_hasModel)
        rightBtn()->setHidden(true);
    // Opened from the designer the choice leaves only through the hand-on button.
    if (!m_timeAlbumOrder)
        backBtn()->setHidden(true);
    addBottomView();
    // Comes last, since pageAnswered uses the grid without checking that it exists.
    tableHeaderRefresh();
}

void VLMyAlbumSelectPhotoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Must carry the same page name as the endLogPageView call in viewWillDisappear.
    AnalyticsClient::shared().beginLogPageView(analyticsPage);
}

void VLMyAlbumSelectPhotoViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(analyticsPage);
}

void VLMyAlbumSelectPhotoViewController::addHeadView()
{
    const double W = screenW();
    m_headView = std::make_shared<View>(Rect { 0, 0, W, headHeight });
    m_headView->setBackgroundColor(Color::whiteColor());
    m_headView->addSubview(greyLine({ 0, 49, W, 1 }));
    auto label = std::make_shared<Label>(Rect { 15, 0, 240, 48 });
    label->setFont(Font::systemFont(14));
    label->setText("怎么上传更多照片");
    m_headView->addSubview(label);
    auto arrow = std::make_shared<ImageView>(Rect { W - 30, 15, 20, 20 });
    arrow->setImage(Image::imageNamed("left-arrow"));
    m_headView->addSubview(arrow);
    std::weak_ptr<VLMyAlbumSelectPhotoViewController> weak = self();
    m_headView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->goToUploadDescription();
    }));
    view()->addSubview(m_headView);
    // The grid moves down by the head's height and loses as much of its own, so its lower edge
    // stays where it was.
    Rect grid = m_photoTable->frame();
    m_photoTable->setFrame({ grid.x(), grid.y() + headHeight, grid.width(), grid.height() - headHeight });
}

void VLMyAlbumSelectPhotoViewController::goToUploadDescription()
{
    AppSeams::shared().screens.push(*this, "VLUploadDescriptionViewController", ScreenArgs(), true);
}

void VLMyAlbumSelectPhotoViewController::addBottomView()
{
    const double W = screenW(), H = screenH();
    m_bottomView = std::make_shared<View>(Rect { 0, H - bottomHeight - 44 - 20, W, bottomHeight });
    m_bottomView->setBackgroundColor(Color::whiteColor());
    m_bottomView->addSubview(greyLine({ 0, 0, W, 1 }));
    m_tipLabel = std::make_shared<Label>(Rect { 10, 10, W - 100, 30 });
    m_tipLabel->setFont(Font::systemFont(14));
    m_bottomView->addSubview(m_tipLabel);
    // Needs m_tipLabel to be set; updateCounter does nothing before that.
    updateCounter();
    m_uploadButton = std::make_shared<Button>(ButtonType::Custom, Rect { W - 90, 10, 80, 30 });
    m_uploadButton->setBackgroundColor(UITool::mainRedColor());
    m_uploadButton->layer()->setCornerRadius(15);
    m_uploadButton->titleLabel()->setFont(Font::systemFont(14));
    m_uploadButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    // The caption follows the path gotoEditPhoto will take: on to editing with a model, on to the
    // order without one.
    m_uploadButton->setTitle(m_hasModel ? "去编辑" : "提交订单", ControlState::Normal);
    std::weak_ptr<VLMyAlbumSelectPhotoViewController> weak = self();
    m_uploadButton->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->gotoEditPhoto();
    }, ControlEvent::TouchUpInside);
    m_bottomView->addSubview(m_uploadButton);
    // Gives the new button its first state; with a model it returns at once and the red set above
    // stays.
    handleSubmitButton();
    view()->addSubview(m_bottomView);
}

void VLMyAlbumSelectPhotoViewController::updateCounter()
{
    if (m_tipLabel)
        m_tipLabel->setText(format(counterFormat, static_cast<long>(m_selPhotoArr.size()), static_cast<long>(m_needPhotoNumber)));
}

// Applies only without a model, where the button submits an order and must wait until enough
// photos are chosen. Call it after each change to m_selPhotoArr.
void VLMyAlbumSelectPhotoViewController::handleSubmitButton()
{
    if (m_hasModel || !m_uploadButton)
        return;
    // With 20 photos needed, 19 keep the button grey and deaf to taps and the 20th enables it.
    const bool enough = static_cast<std::int64_t>(m_selPhotoArr.size()) >= m_needPhotoNumber;
    m_uploadButton->setTitleColor(enough ? Color::whiteColor() : lightGrey, ControlState::Normal);
    m_uploadButton->setBackgroundColor(enough ? UITool::mainRedColor() : UITool::mainGrayColor());
    m_uploadButton->setUserInteractionEnabled(enough);
}

// Pages ---------------------------------------------------------------------------------------------

void VLMyAlbumSelectPhotoViewController::tableHeaderRefresh() { send(m_pager.refresh()); }

void VLMyAlbumSelectPhotoViewController::tableFooterLoad()
{
    if (auto ask = m_pager.loadMore())
        send(*ask);
    else
        m_photoTable->footerEndRefreshing();
}

void VLMyAlbumSelectPhotoViewController::send(const ListPager::Ask& ask)
{
    Json parameters = HttpRequestData().data;
    parameters["currentPage"] = ask.page;
    // The server is told the needed number only above the threshold: 16 is sent, 15 is not.
    if (m_needPhotoNumber > preNumFrom)
        parameters["preNum"] = m_needPhotoNumber;
    std::weak_ptr<VLMyAlbumSelectPhotoViewController> weak = self();
    // Both closures carry a copy of the ask, so pageAnswered can tell which request is being
    // answered, and hold the screen weakly, so an answer that outlives it is ignored.
    VLBaseRequest::requestDictionaryWithPostURL("app/myalbum/list", parameters,
        [weak, ask](const Json& answer) {
            if (auto screen = weak.lock())
                screen->pageAnswered(ask, &answer);
        },
        [weak, ask] {
            if (auto screen = weak.lock())
                screen->pageAnswered(ask, nullptr);
        });
}

// The single end of both request outcomes. A null answer means the request itself failed;
// otherwise the answer may still be a refusal by the server.
void VLMyAlbumSelectPhotoViewController::pageAnswered(const ListPager::Ask& ask, const Json* answer)
{
    // A page overtaken by a newer ask is dropped before it can stop the footer or change the rows.
    if (!m_pager.isCurrent(ask))
        return;
    m_photoTable->footerEndRefreshing();
    if (!answer || !ResponseEnvelope::hasSuccessResult(*answer)) {
        m_pager.failed(ask);
        // Only a refusal has a text to show; a failed request ends without a toast here.
        if (answer)
            ToastChannel::show(json::text(*answer, "failInfo"));
        return;
    }
    Json list = Json::array();
    if (const Json& photos = json::member(*answer, "list"); photos.is_array())
        for (const Json& entry : photos)
            if (entry.is_object())
                list.push_back(entry);
    // Counts the object entries only, so a page made up of anything else is reported as empty.
    m_pager.received(ask, list.size());
    if (list.empty()) {
        // The empty view appears only if a first page came empty and no rows exist. In every other
        // case the loaded rows stay and a toast says there are no more.
        if (ask.replaces && m_photoArr.empty())
            showNoDataBackImage();
        else
            ToastChannel::show(noMoreToast);
        return;
    }
    if ((m_showHeadView || !m_timeAlbumOrder) && m_hasModel)
        backBtn()->setHidden(true);
    hideNoDataBackImage();
    if (ask.replaces) {
        m_photoArr = Json::array();
        // An existing choice survives a refresh: the new rows only take over its numbers.
        if (!m_selPhotoArr.empty()) {
            for (Json& entry : tagSelectedPhotos(list))
                m_photoArr.push_back(std::move(entry));
        } else {
            m_selPhotoArr = Json::array();
            for (std::size_t i = 0; i < list.size(); ++i) {
                Json entry = list[i];
                // With nothing chosen yet, the first photos are chosen for the user, unless the
                // head view is shown. With 3 needed and 5 on the page, rows 0 to 2 get the numbers
                // 1 to 3 and the other two stay unchosen. If the page is shorter than the need,
                // later pages do not fill the rest.
                if (!m_showHeadView && static_cast<std::int64_t>(i) < m_needPhotoNumber) {
                    // Set before the entry is copied, so that the chosen copy and the row carry
                    // the same number.
                    entry["indexInModel"] = static_cast<long long>(i + 1);
                    m_selPhotoArr.push_back(entry);
                }
                m_photoArr.push_back(std::move(entry));
            }
        }
        // The loop above may have changed the size of the choice, on which both the button and the
        // counter depend.
        handleSubmitButton();
        updateCounter();
    } else {
        // Tagged first, so a chosen photo that arrives only on a later page shows its number at
        // once; "id" is the key by which repeats are recognised.
        ListPager::appendNew(m_photoArr, tagSelectedPhotos(list), "id");
    }
    m_photoTable->reloadData();
}

// Returns a copy of the list in which photos found in m_selPhotoArr carry their slot number.
// Photos are matched by "id" read as an integer; an entry without a match is passed on as it came,
// and one that is not an object is left out.
Json VLMyAlbumSelectPhotoViewController::tagSelectedPhotos(const Json& list) const
{
    Json tagged = Json::array();
    if (!list.is_array())
        return tagged;
    for (const Json& item : list) {
        if (!item.is_object())
            continue;
        Json entry = item;
        const long long id = json::integerValue(item, "id");
        for (const Json& selected : m_selPhotoArr)
            if (json::integerValue(selected, "id") == id) {
                entry["indexInModel"] = json::member(selected, "indexInModel");
                break;
            }
        tagged.push_back(std::move(entry));
    }
    return tagged;
}

// The grid ------------------------------------------------------------------------------------------

int VLMyAlbumSelectPhotoViewController::numberOfItemsInSection(CollectionView&, int) { return static_cast<int>(m_photoArr.size()); }

std::shared_ptr<CollectionViewCell> VLMyAlbumSelectPhotoViewController::cellForItemAtIndexPath(CollectionView& grid, const IndexPath& indexPath)
{
    auto cell = grid.dequeueReusableCellWithReuseIdentifier(reuseIdentifier, indexPath);
    auto photoCell = std::dynamic_pointer_cast<PhotoCell>(cell);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Guards the index below: a row beyond the loaded photos gets its cell back unfilled.
    if (!photoCell || row >= m_photoArr.size())
        return cell;
    const Json& entry = m_photoArr[row];
    if (photoCell->photo) {
        photoCell->photo->setImageWithURL(UserInfo::getImgUrl(json::member(entry, "logoUrl")), Image::imageNamed("default-dym-image"));
        photoCell->photo->setContentMode(ContentMode::ScaleAspectFill);
        photoCell->photo->setClipsToBounds(true);
        // The photo and the check box take no touches of their own, so a tap reaches the grid and
        // ends in didSelectItemAtIndexPath.
        photoCell->photo->setUserInteractionEnabled(false);
    }
    if (photoCell->checkBox)
        photoCell->checkBox->setUserInteractionEnabled(false);
    const long long number = VLDesignPhotoController::slotNumberOf(entry);
    // Two forms of unchosen have to be covered: a row never chosen may lack the key, while a
    // deselected or cleared one keeps it with -1.
    const bool selected = entry.contains("indexInModel") && number != -1;
    if (photoCell->maskView)
        photoCell->maskView->setHidden(!selected);
    if (auto tag = photoCell->indexTag.lock()) {
        // Set for both states, because a reused cell may still show the number of another photo.
        tag->setHidden(!selected);
        tag->setText(selected ? format("%@", json::member(entry, "indexInModel")) : std::string());
    }
    return cell;
}

// Gives the photo's position in m_selPhotoArr, which is neither its grid row nor its slot number,
// or -1 if it is not chosen.
int VLMyAlbumSelectPhotoViewController::curPhotoHasBeenSelected(const Json& photoId) const
{
    const long long id = json::integerValue(photoId);
    for (std::size_t i = 0; i < m_selPhotoArr.size(); ++i)
        if (json::integerValue(m_selPhotoArr[i], "id") == id)
            return static_cast<int>(i);
    return -1;
}

// Finds the lowest slot number not in use, so gaps are filled first: with 1, 2 and 4 taken and 5
// needed, it gives 3. It returns 0 when all are taken, which didSelectItemAtIndexPath rules out by
// checking the limit before it calls.
std::int64_t VLMyAlbumSelectPhotoViewController::minIndexToInsert() const
{
    if (m_selPhotoArr.empty())
        return 1;
    for (std::int64_t number = 1; number <= m_needPhotoNumber; ++number) {
        bool taken = false;
        for (const Json& selected : m_selPhotoArr)
            taken = taken || VLDesignPhotoController::slotNumberOf(selected) == number;
        if (!taken)
            return number;
    }
    return 0;
}

void VLMyAlbumSelectPhotoViewController::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_photoArr.size())
        return;
    // A working copy: it gets its new number first and then replaces the row, which keeps the row
    // and the chosen entry alike.
    Json entry = m_photoArr[row];
    const int position = curPhotoHasBeenSelected(json::member(entry, "id"));
    if (position == -1) {
        // Applies only to adding; a chosen photo can still be tapped off when the limit is
        // reached.
        if (static_cast<std::int64_t>(m_selPhotoArr.size()) >= m_needPhotoNumber) {
            ToastChannel::show(format(limitToast, static_cast<long>(m_needPhotoNumber)));
            return;
        }
        // Must precede push_back, which stores a copy that later changes to entry would not reach.
        entry["indexInModel"] = minIndexToInsert();
        m_selPhotoArr.push_back(entry);
    } else {
        // The other photos keep their numbers: removing 2 from 1, 2 and 3 leaves 1 and 3, and the
        // next photo chosen gets 2.
        m_selPhotoArr.erase(m_selPhotoArr.begin() + position);
        entry["indexInModel"] = -1;
    }
    m_photoArr[row] = std::move(entry);
    m_photoTable->reloadData();
    updateCounter();
    if (!m_hasModel)
        handleSubmitButton();
}

void VLMyAlbumSelectPhotoViewController::rightButtonClickAction()
{
    if (m_selPhotoArr.empty())
        return;
    m_selPhotoArr = Json::array();
    // All loaded rows are reset, chosen or not. Pages that come later need no reset, as they are
    // tagged from the now empty choice.
    for (Json& entry : m_photoArr)
        entry["indexInModel"] = -1;
    m_photoTable->reloadData();
    handleSubmitButton();
    updateCounter();
}

void VLMyAlbumSelectPhotoViewController::showNoDataBackImage()
{
    const double W = screenW();
    const double height = view()->bounds().height();
    const Rect frame = m_showHeadView ? Rect { 0, headHeight, W, height - 100 } : Rect { 0, 0, W, height - bottomHeight };
    ListEmptyView::show(frame, view());
}

void VLMyAlbumSelectPhotoViewController::hideNoDataBackImage() { ListEmptyView::dismissFromSuperView(view()); }

// Handing the choice on -------------------------------------------------------------------------------

void VLMyAlbumSelectPhotoViewController::leave(bool animated)
{
    // Without a navigation controller the screen simply stays.
    if (auto navigation = navigationController())
        navigation->popViewController(animated);
}

// Hands the choice on in one of three ways. With a model and an order it replaces this screen by a
// new designer; with a model alone it returns the photos to the delegate; without a model it
// writes the photo addresses to the order and opens the order check.
void VLMyAlbumSelectPhotoViewController::gotoEditPhoto()
{
    if (m_hasModel && m_timeAlbumOrder) {
        // Fetched before the pop, after which this screen may no longer have a navigation
        // controller. It serves as the fallback when the app names no current one.
        auto own = navigationController();
        auto app = AppDelegate::shared();
        auto target = app && app->getCurrentNavController() ? app->getCurrentNavController() : own;
        auto designer = std::make_shared<VLDesignPhotoController>(Json(m_needPhotoNumber), -1, m_selPhotoArr, m_urlArr, m_timeAlbumOrder, false);
        // The pop may release the last other reference to this screen; this one keeps it alive
        // until the method returns.
        auto keep = self();
        // Popped without animation so that only the push of the designer is seen as a transition.
        leave(false);
        if (target)
            target->pushViewController(designer, true);
        return;
    }
    if (m_hasModel) {
        if (m_selPhotoArr.empty()) {
            ToastChannel::show(noPhotoToDesignerToast);
            return;
        }
        // Held because the delegate call or the pop could otherwise destroy the screen while this
        // method still runs.
        auto keep = self();
        // The delegate is held weakly and may be gone; the screen then closes without handing
        // anything over.
        if (auto delegate = m_delegate.lock())
            delegate->selectPhotoResults(m_selPhotoArr);
        leave(true);
        return;
    }
    if (m_selPhotoArr.empty()) {
        ToastChannel::show(noPhotoToOrderToast);
        return;
    }
    std::string urls;
    // Joined in the order of m_selPhotoArr with commas only between entries: a, b and c become
    // "a,b,c".
    for (std::size_t i = 0; i < m_selPhotoArr.size(); ++i)
        urls += (i ? "," : "") + json::text(m_selPhotoArr[i], "url");
    // The order is a shared object, so the joined text has to be on it before the record is handed
    // to the next screen.
    if (m_timeAlbumOrder)
        m_timeAlbumOrder->finalImageUrls = urls;
    ScreenArgs args;
    args.setRecord(m_timeAlbumOrder);
    AppSeams::shared().screens.push(*this, "CheckOrderViewController", args, true);
}

}
