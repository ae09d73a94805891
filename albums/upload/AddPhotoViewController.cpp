/*
 * Runs the page on which a user collects photos, adds one description for all of them and hands
 * the batch to the upload queue. Picks come back through selectComplete, which keeps the photos
 * and their thumbnails in two parallel arrays; photosChanged then resizes the page and reloads the
 * grid. The emotion button's tag records whether the keyboard or the emotion panel is the input,
 * and the handlers use it to decide where the bar above it sits. Uploading closes that input
 * first, queues the batch, pops this screen and then opens the album's screen for the entry points
 * that have one.
 */
#include "albums/upload/AddPhotoViewController.h"

#include "albums/photos/SchoolPhotoListViewController.h"
#include "albums/requests/AlbumService.h"
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/UploadPanel.h"
#include "core/network/ResponseEnvelope.h"
#include "core/requests/BrowserPhoto.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"
#include "core/shell/ToastChannel.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/cells/PhotoCell.h"
#include "widgets/forms/PickedPhotos.h"
#include "widgets/popups/VorloPopView.h"
#include "widgets/text/EmotionWindow.h"

#include <algorithm>

namespace vorlo {

namespace {

constexpr const char* kReuseIdentifier = "PhotoCell";
constexpr double kAlbumRowHeight = 44;
constexpr double kEditHeight = 100;
// The status bar and the navigation bar above the screen's view.
constexpr double kTopBars = 20 + 44;

Size screenSize() { return Screen::main().size(); }

std::shared_ptr<Label> makeLabel(const Rect& frame, double fontSize, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

}

AddPhotoViewController::AddPhotoViewController(int actionType)
    : m_sourceType(actionType)
    , m_taskType(UploadTaskMyAlbum)
    , m_isFromUserCenter(true)
{
}

AddPhotoViewController::AddPhotoViewController(int actionType, int taskType)
    : m_sourceType(actionType)
    , m_taskType(taskType)
{
}

// `fromFirstPage` decides two things: viewDidLoad keeps the album row and asks for the last album
// used, and openTarget opens the chosen album's photos after the upload.
AddPhotoViewController::AddPhotoViewController(int actionType, int taskType, bool fromFirstPage)
    : m_sourceType(actionType)
    , m_taskType(taskType)
    , m_isFromFirstPage(fromFirstPage)
{
}

// The album is known beforehand, so viewDidLoad takes the row for choosing one off the page, and
// queueBatch uses the id given here.
AddPhotoViewController::AddPhotoViewController(int actionType, int taskType, std::string albumName, std::string albumId)
    : m_sourceType(actionType)
    , m_taskType(taskType)
    , m_selectAlbumName(std::move(albumName))
    , m_selectAlbumId(std::move(albumId))
{
}

AddPhotoViewController::~AddPhotoViewController()
{
    if (m_emotionHead)
        m_emotionHead->removeFromSuperview();
}

// Loading -----------------------------------------------------------------------------------------

void AddPhotoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_selectedAssetURLs.clear();
    openPicker(m_sourceType, static_cast<int>(maxPhotos));

    titleLabel()->setText(title);
    addRightButtonWithSourceImage("album-upload");
    buildPage();

    auto& center = NotificationCenter::defaultCenter();
    std::weak_ptr<AddPhotoViewController> weak = std::static_pointer_cast<AddPhotoViewController>(shared_from_this());
    m_keyboardWillShow = center.addObserver(Keyboard::WillShowNotification, [weak](const Notification& notification) {
        if (auto self = weak.lock())
            self->keyboardWillShow(notification);
    });
    m_keyboardWillHide = center.addObserver(Keyboard::WillHideNotification, [weak](const Notification& notification) {
        if (auto self = weak.lock())
            self->keyboardWillHide(notification);
    });

    // The last album used is asked for only when the album row stays; its answer arrives in
    // dataComplete. Otherwise the row is taken out of the scroll view, and layoutForCells closes
    // the gap because it tests the row's superview.
    if (m_isFromFirstPage) {
        m_albumService = std::make_shared<AlbumService>(as<BaseServiceDelegate>());
        m_albumService->getLastUploadAlbum();
    } else {
        m_selectAlbumView->removeFromSuperview();
    }
    layoutForCells(shownCells());
}

void AddPhotoViewController::buildPage()
{
    const Size screen = screenSize();
    const double w = screen.width;
    std::weak_ptr<AddPhotoViewController> weak = std::static_pointer_cast<AddPhotoViewController>(shared_from_this());
    view()->setBackgroundColor(Color::whiteColor());

    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, w, screen.height - kTopBars });
    m_scrollView->setShowsVerticalScrollIndicator(false);
    view()->addSubview(m_scrollView);

    // Three cells and two gaps of 5 fill the list's width: on a screen 320 wide the list is 300,
    // and a cell is 290 / 3, about 96.7.
    m_photoItemWidth = (w - 30) / 3;
    CollectionViewFlowLayout layout;
    layout.itemSize = { m_photoItemWidth, m_photoItemWidth };
    layout.minimumInteritemSpacing = 5;
    layout.minimumLineSpacing = 5;
    layout.sectionInset = { 10, 0, 0, 0 };
    m_photoList = std::make_shared<CollectionView>(Rect { 10, 0, w - 20, m_photoItemWidth + 20 }, layout);
    m_photoList->setBackgroundColor(Color::whiteColor());
    // The grid is given its full height by layoutForCells, so the outer scroll view moves the
    // whole page.
    m_photoList->setScrollEnabled(false);
    PhotoCell::registerLayouts();
    m_photoList->registerClass([](const std::string&) { return PhotoCell::create({}); }, kReuseIdentifier);
    m_photoList->setDataSource(as<CollectionViewDataSource>());
    m_photoList->setDelegate(as<CollectionViewDelegate>());
    m_scrollView->addSubview(m_photoList);

    m_selectAlbumView = std::make_shared<View>(Rect { 0, 0, w, kAlbumRowHeight });
    m_selectAlbumView->setBackgroundColor(Color::rgb(245, 245, 245));
    auto rowTitle = makeLabel({ 10, 0, 90, kAlbumRowHeight }, 15, Color::rgb(51, 51, 51));
    rowTitle->setText("选择相册");
    m_selectAlbumView->addSubview(rowTitle);
    m_albumName = makeLabel({ 100, 0, w - 130, kAlbumRowHeight }, 15, Color::rgb(120, 120, 120));
    m_albumName->setTextAlignment(TextAlignment::Right);
    m_albumName->setText(m_selectAlbumName);
    m_selectAlbumView->addSubview(m_albumName);
    auto arrow = makeLabel({ w - 25, 0, 15, kAlbumRowHeight }, 15, Color::rgb(180, 180, 180));
    arrow->setText(">");
    m_selectAlbumView->addSubview(arrow);
    auto choose = std::make_shared<TapGestureRecognizer>();
    choose->addTarget([weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->selectAlbumAction();
    });
    m_selectAlbumView->addGestureRecognizer(choose);
    m_scrollView->addSubview(m_selectAlbumView);

    m_editView = std::make_shared<View>(Rect { 0, 0, w, kEditHeight });
    auto box = std::make_shared<View>(Rect { 10, 5, w - 20, kEditHeight - 10 });
    box->setBackgroundColor(Color::rgb(239, 239, 244));
    box->layer()->setCornerRadius(4);
    m_editView->addSubview(box);
    m_textView = std::make_shared<TextView>(Rect { 10, 5, w - 20, kEditHeight - 10 });
    m_textView->setFont(Font::systemFont(15));
    m_textView->setBackgroundColor(Color::clear());
    m_textView->setDelegate(as<TextViewDelegate>());
    m_editView->addSubview(m_textView);
    m_editHintLabel = makeLabel({ 15, 12, w - 30, 20 }, 15, Color::rgb(199, 199, 205));
    // The hint lies over the text view; without this it could take the tap that should begin
    // editing.
    m_editHintLabel->setUserInteractionEnabled(false);
    m_editHintLabel->setText(hint);
    m_editView->addSubview(m_editHintLabel);
    m_scrollView->addSubview(m_editView);

    m_delButton = std::make_shared<Button>(ButtonType::Custom, Rect { (w - 120) / 2, 0, 120, 30 });
    m_delButton->layer()->setCornerRadius(15);
    m_delButton->layer()->setBorderWidth(1);
    m_delButton->layer()->setBorderColor(Color::rgb(200, 200, 200));
    m_delButton->setTitleColor(Color::rgb(102, 102, 102), ControlState::Normal);
    m_delButton->titleLabel()->setFont(Font::systemFont(14));
    m_delButton->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->delButtonAction();
    }, ControlEvent::TouchUpInside, this);
    m_scrollView->addSubview(m_delButton);
    updateDelButtonTitle();

    // Made here but not added: showEmotionHeadAt puts it into the scroll view while the input is
    // open, so a tap beside the description closes the input, and hideEmotionHead takes it out.
    m_tapButton = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, w, screen.height });
    m_tapButton->setBackgroundColor(Color::clear());
    m_tapButton->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->tapBegin();
    }, ControlEvent::TouchUpInside, this);

    m_emotionHead = std::make_shared<View>(Rect { 0, screen.height, w, emotionBarHeight });
    m_emotionHead->setBackgroundColor(Color::rgb(239, 239, 244));
    m_emotionHead->setHidden(true);
    m_emotionSwitchBtn = std::make_shared<Button>(ButtonType::Custom, Rect { w - 45, 5, 30, 30 });
    m_emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    m_emotionSwitchBtn->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->emotionSwitchAction();
    }, ControlEvent::TouchUpInside, this);
    m_emotionHead->addSubview(m_emotionSwitchBtn);
    view()->addSubview(m_emotionHead);
}

void AddPhotoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void AddPhotoViewController::openPicker(int actionType, int maxSelection)
{
    if (const auto& show = AppSeams::shared().showSelectPhotoPopForAction)
        show(shared_from_this(), as<SelectPhotoPopDelegrate>(), maxSelection, actionType, m_selectedAssetURLs, ignorePixel());
}

// Photo sources -----------------------------------------------------------------------------------

void AddPhotoViewController::selectComplete(const std::optional<std::vector<PickedPhoto>>& list, int resultType)
{
    if (!list || !m_photoList)
        return;
    // Copied before merge changes m_photoArr in place: thumbnails is given the former photos
    // beside their former thumbnails.
    const std::vector<PickedPhoto> shown = m_photoArr;
    PickedPhotos::merge(m_photoArr, m_selectedAssetURLs, *list, resultType);
    // A pick can never make the batch larger than the screen holds.
    if (m_photoArr.size() > maxPhotos)
        m_photoArr.resize(maxPhotos);
    // Made after the cut to maxPhotos, so the thumbnails match the photos that stay;
    // cellForItemAtIndexPath reads both arrays with one index.
    m_photoLogoArr = PickedPhotos::thumbnails(m_photoArr, shown, m_photoLogoArr);
    photosChanged();
}

void AddPhotoViewController::selectCancel()
{
    if (const auto& dismiss = AppSeams::shared().dismissSelectPhotoPop)
        dismiss();
}

std::int64_t AddPhotoViewController::numOfphotoFromCamera() const { return PickedPhotos::cameraCount(m_photoArr); }

void AddPhotoViewController::photosChanged()
{
    layoutForCells(shownCells());
    m_photoList->reloadData();
}

void AddPhotoViewController::layoutForCells(std::size_t cells)
{
    if (!m_photoList)
        return;
    const double w = screenSize().width;
    // Rounds up in whole numbers: 3 cells make 1 row, 4 make 2. On a screen 320 wide, 2 rows give
    // a height of about 2 * 101.7 + 15 = 218, which holds the inset of 10, both rows with their
    // gap, and 10 to spare.
    const double rows = static_cast<double>((cells + 2) / 3);
    m_photoList->setFrame({ 10, 0, w - 20, rows * (m_photoItemWidth + 5) + 15 });
    double bottom = m_photoList->frame().maxY();
    if (m_selectAlbumView->superview()) {
        m_selectAlbumView->setFrame({ 0, bottom + 5, w, kAlbumRowHeight });
        bottom = m_selectAlbumView->frame().maxY();
    }
    m_editView->setFrame({ 0, bottom + 5, w, kEditHeight });
    m_delButton->setFrame({ (w - 120) / 2, m_editView->frame().maxY() + 10, 120, 30 });
    m_scrollView->setContentSize({ w, m_editView->frame().maxY() + 50 });
}

// The grid ----------------------------------------------------------------------------------------

int AddPhotoViewController::numberOfItemsInSection(CollectionView&, int) { return static_cast<int>(shownCells()); }

std::shared_ptr<CollectionViewCell> AddPhotoViewController::cellForItemAtIndexPath(CollectionView& grid, const IndexPath& indexPath)
{
    auto cell = grid.dequeueReusableCellWithReuseIdentifier(kReuseIdentifier, indexPath);
    auto photoCell = std::dynamic_pointer_cast<PhotoCell>(cell);
    if (!photoCell || !photoCell->photo)
        return cell;
    const int row = indexPath.row;
    // Rows past the last photo show the add button's picture, and tapToShowFullImage answers a tap
    // there with the menu for adding photos.
    const bool isPhoto = row >= 0 && static_cast<std::size_t>(row) < m_photoArr.size();
    auto& photo = photoCell->photo;
    std::weak_ptr<AddPhotoViewController> weak = std::static_pointer_cast<AddPhotoViewController>(shared_from_this());

    // A reused cell keeps one tap and one delete action.
    photo->setUserInteractionEnabled(true);
    // The row is read from the tag at the moment of the tap, so the grid has to be reloaded after
    // a deletion to keep the taps right.
    photo->setTag(row);
    // Iterates over a copy, because removing a recognizer changes the photo view's own list.
    for (auto old : std::vector(photo->gestureRecognizers()))
        photo->removeGestureRecognizer(old);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget([weak](GestureRecognizer& gesture) {
        auto self = weak.lock();
        if (auto tapped = gesture.view(); self && tapped)
            self->tapToShowFullImage(tapped->tag());
    });
    photo->addGestureRecognizer(tap);
    photo->setImage(isPhoto ? m_photoLogoArr.at(static_cast<std::size_t>(row)) : Image::imageNamed("add-pic-btn"));
    photo->setContentMode(isPhoto ? ContentMode::ScaleAspectFill : ContentMode::ScaleToFill);
    photo->setClipsToBounds(true);

    if (auto badge = photoCell->deleBtn.lock()) {
        // `this` is the key under which the action was added, so the earlier one goes whether or
        // not the badge is shown again; otherwise a reused badge would gather one delete action
        // for each time it was set up.
        badge->removeTarget(this);
        badge->setHidden(!(isPhoto && m_isDeleteMode));
        badge->setTag(row);
        if (isPhoto && m_isDeleteMode) {
            badge->setImage(Image::imageNamed("album-del-icon"), ControlState::Normal);
            badge->addTarget([weak](Control& sender) {
                if (auto self = weak.lock())
                    self->deletePhoto(sender.tag());
            }, ControlEvent::TouchUpInside, this);
        }
    }
    return cell;
}

// Serves both kinds of tile: an index within m_photoArr opens that photo in the browser, and a
// larger one offers the camera and the library.
void AddPhotoViewController::tapToShowFullImage(int index)
{
    if (index < 0)
        return;
    const auto at = static_cast<std::size_t>(index);
    if (at < m_photoArr.size()) {
        auto image = PickedPhotos::fullScreenImage(m_photoArr[at]);
        std::shared_ptr<View> tapped;
        if (auto cell = std::dynamic_pointer_cast<PhotoCell>(m_photoList->cellForItemAtIndexPath(IndexPath::forItem(index, 0))); cell && cell->photo) {
            cell->photo->setImage(image);
            tapped = cell->photo;
        }
        BrowserPhoto photo;
        photo.image = image;
        photo.setSrcImageView(tapped);
        if (const auto& show = AppSeams::shared().showPhotoBrowser)
            show(std::vector<BrowserPhoto> { photo }, 0, false);
        return;
    }
    auto menu = VorloPopView::initWithTitles({ "拍照", "本地相册" });
    std::weak_ptr<AddPhotoViewController> weak = std::static_pointer_cast<AddPhotoViewController>(shared_from_this());
    menu->clickBlock = [weak](int choice) {
        auto self = weak.lock();
        if (!self || (choice != 0 && choice != 1))
            return;
        // Camera photos lower the limit, while library photos do not, since openPicker passes them
        // on in m_selectedAssetURLs: with 2 camera shots the picker is given maxPhotos - 2.
        self->openPicker(choice == 0 ? camera : library, static_cast<int>(maxPhotos - static_cast<std::size_t>(self->numOfphotoFromCamera())));
    };
    menu->show();
}

void AddPhotoViewController::delButtonAction()
{
    if (m_photoArr.empty()) {
        ToastChannel::show("您还未选取照片");
        return;
    }
    m_isDeleteMode = !m_isDeleteMode;
    updateDelButtonTitle();
    m_photoList->reloadData();
}

void AddPhotoViewController::deletePhoto(int index)
{
    // A removal that PickedPhotos refuses leaves the thumbnails alone too, so the two arrays stay
    // in step.
    if (index < 0 || !PickedPhotos::remove(m_photoArr, m_selectedAssetURLs, static_cast<std::size_t>(index)))
        return;
    if (static_cast<std::size_t>(index) < m_photoLogoArr.size())
        m_photoLogoArr.erase(m_photoLogoArr.begin() + index);
    // Delete mode ends with the last photo, because delButtonAction refuses to switch while there
    // are none, and the mode would still be on for the next pick.
    if (m_photoArr.empty()) {
        m_isDeleteMode = false;
        updateDelButtonTitle();
    }
    // Also renews the row tags: after the photo at index 1 of three goes, the one from index 2
    // sits in row 1, and its badge must say so.
    photosChanged();
}

void AddPhotoViewController::updateDelButtonTitle() { m_delButton->setTitle(m_isDeleteMode ? "取消删除" : "删除照片", ControlState::Normal); }

// The album ---------------------------------------------------------------------------------------

void AddPhotoViewController::selectAlbumAction()
{
    ScreenArgs args(Json { { "selectAlbumId", m_selectAlbumId } });
    args.setOpener<SelectAlbumDelegate>(as<SelectAlbumDelegate>());
    auto navigation = navigationController();
    if (auto choice = AppSeams::shared().screens.make("SelectAlbumViewController", args); choice && navigation)
        navigation->pushViewController(choice, true);
}

void AddPhotoViewController::selectAlbumResult(const std::string& albumName, const Json& albumId)
{
    m_selectAlbumName = albumName;
    m_selectAlbumId = json::description(albumId);
    m_albumName->setText(m_selectAlbumName);
}

void AddPhotoViewController::dataComplete(const Json& result, int tag)
{
    if (tag != AlbumService::lastUploadAlbumTag)
        return;
    const long long code = json::integerValue(result, "result");
    const Json& album = json::member(result, "resultInfo");
    // Both a success and an object in "resultInfo" are needed; without them the row keeps its
    // name, and the user can still choose an album by hand.
    if (ResponseEnvelope::hasSuccessResult(result) && album.is_object()) {
        m_selectAlbumId = json::description(album, "id");
        m_selectAlbumName = json::description(album, "name");
        m_albumName->setText(m_selectAlbumName);
    } else if (code == 5) {
        ToastChannel::show("此账号已在其他手机登录，请退出重新登录！");
    }
}

void AddPhotoViewController::dataFailed(const Json&, int tag)
{
    if (tag == AlbumService::lastUploadAlbumTag)
        ToastChannel::show("数据获取失败，请检查网络连接");
}

// The description ---------------------------------------------------------------------------------

void AddPhotoViewController::updateHint() { m_editHintLabel->setText(m_textView->text().empty() ? hint : ""); }

void AddPhotoViewController::textViewDidChange(TextView& textView)
{
    PhotoDescription::clamp(textView);
    updateHint();
}

void AddPhotoViewController::textViewDidChangeSelection(TextView& textView)
{
    // Remembered because the text view has given up focus by the time an emotion is picked from
    // the panel; selectEmotionName compares it with a length in UTF-16 units.
    m_cursorLocation = static_cast<std::int64_t>(textView.selectedRange().location);
}

void AddPhotoViewController::textViewDidBeginEditing(TextView&)
{
    // Before the first keyboard its frame is unknown: its notification places the bar.
    if (m_emotionHead->isHidden() && m_changedTextViewHeight > 0)
        showEmotionHeadAt(m_changedTextViewHeight);
}

void AddPhotoViewController::selectEmotionName(const std::string& name)
{
    const std::string& text = m_textView->text();
    std::string next = EmotionWindow::insertEmotion(text, m_cursorLocation, name);
    // An emotion that would make the description too long is dropped whole instead of being cut in
    // the middle.
    if (!PhotoDescription::fits(next))
        return;
    // Worked out before setText, as `text` may refer to the text view's own string. With 5 units
    // of text, the caret at 2 and a name of 4, the caret ends at 6; a caret below 0 or past 5
    // counts as 5 and ends at 9.
    const auto length = static_cast<std::int64_t>(utf16Length(text));
    const std::int64_t caret = m_cursorLocation < 0 || m_cursorLocation > length ? length : m_cursorLocation;
    m_textView->setText(std::move(next));
    m_cursorLocation = caret + static_cast<std::int64_t>(utf16Length(name));
    updateHint();
}

void AddPhotoViewController::deleteEmotion()
{
    m_textView->setText(EmotionWindow::deleteEmotionResult(m_textView->text()));
    // deleteEmotionResult is given no caret, and the text may become shorter than the stored
    // position: with 3 units left, a caret at 5 moves to 3 and one at 2 stays.
    m_cursorLocation = std::min<std::int64_t>(m_cursorLocation, static_cast<std::int64_t>(utf16Length(m_textView->text())));
    updateHint();
}

// `y` is the top of the bar in the coordinates of the screen's view; the keyboard and the emotion
// panel both have their bar placed through this method.
void AddPhotoViewController::showEmotionHeadAt(double y)
{
    m_emotionHead->setHidden(false);
    m_emotionHead->setFrame({ 0, y, screenSize().width, emotionBarHeight });
    view()->bringSubviewToFront(m_emotionHead);
    // The description and the bar stay above whatever covers the bottom of the screen.
    if (!m_oldPointKept) {
        // Kept only at the first call, so going from the keyboard to the panel does not replace
        // the user's own position with one already shifted.
        m_scrollViewOldPoint = m_scrollView->contentOffset();
        m_oldPointKept = true;
    }
    // How far the page must scroll for the description to end at the bar: with its bottom at 400
    // and the bar at 220, the offset becomes 180, unless the page was already scrolled further. A
    // description that ends above the bar gives a negative value, and the old offset stays.
    const double needed = m_editView->frame().maxY() - y;
    m_scrollView->setContentOffset({ 0, std::max(m_scrollViewOldPoint.y, needed) });
    // Placed below the description, which stays editable, but above the grid and the album row,
    // where a tap now closes the input instead.
    if (m_tapButton->superview() != m_scrollView) {
        m_tapButton->setFrame({ 0, 0, screenSize().width, std::max(m_scrollView->contentSize().height, m_scrollView->frame().height()) + needed });
        m_scrollView->insertSubviewBelow(m_tapButton, m_editView);
    }
}

void AddPhotoViewController::hideEmotionHead()
{
    const Size screen = screenSize();
    m_emotionHead->setFrame({ 0, screen.height, screen.width, emotionBarHeight });
    m_emotionHead->setHidden(true);
    m_tapButton->removeFromSuperview();
    // Restores only a kept position, so a second call, as when tapBegin follows the keyboard's own
    // notification, leaves the page where it is.
    if (m_oldPointKept)
        m_scrollView->setContentOffset(m_scrollViewOldPoint);
    m_oldPointKept = false;
}

void AddPhotoViewController::keyboardWillShow(const Notification& notification)
{
    const Rect keyboard = Keyboard::endFrame(notification);
    // Despite its name this holds the bar's y: the keyboard's top, less the 64 of the bars above
    // the view and the height of the emotion bar. It is stored before the window test, and
    // textViewDidBeginEditing uses it when editing starts later.
    m_changedTextViewHeight = static_cast<int>(keyboard.y() - kTopBars - emotionBarHeight);
    // The description is the page's one text input; a keyboard raised over another screen is not its.
    if (!view()->window())
        return;
    // Tag 0 means the keyboard is the input and 1 the emotion panel; the icon shows what a tap
    // would switch to.
    m_emotionSwitchBtn->setTag(0);
    m_emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    View::animate(Keyboard::animationDuration(notification), [this] { showEmotionHeadAt(m_changedTextViewHeight); });
}

void AddPhotoViewController::keyboardWillHide(const Notification&)
{
    // The emotion panel takes the keyboard's place: the bar and the page stay where it puts them.
    if (m_emotionSwitchBtn->tag() == 1)
        return;
    hideEmotionHead();
}

void AddPhotoViewController::emotionSwitchAction()
{
    auto self = shared_from_this();
    if (m_emotionSwitchBtn->tag() == 0) {
        // Set before the focus is given up: keyboardWillHide reads this tag and would otherwise
        // put the bar and the page back.
        m_emotionSwitchBtn->setTag(1);
        m_emotionSwitchBtn->setImage(Image::imageNamed("btn-keyboard"), ControlState::Normal);
        m_textView->resignFirstResponder();
        showEmotionHeadAt(screenSize().height - kTopBars - emotionPanelHeight - emotionBarHeight);
        EmotionWindow::show(self);
        return;
    }
    // Back to the keyboard: keyboardWillShow places the bar again, while textViewDidBeginEditing
    // does nothing because the bar is not hidden.
    m_emotionSwitchBtn->setTag(0);
    m_emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    m_textView->becomeFirstResponder();
    EmotionWindow::dismiss();
}

void AddPhotoViewController::tapBegin()
{
    // Cleared first, so keyboardWillHide does not take the closing keyboard for a switch to the
    // panel.
    m_emotionSwitchBtn->setTag(0);
    m_emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    view()->endEditing(true);
    m_textView->resignFirstResponder();
    EmotionWindow::dismiss();
    // Called directly as well, since with the panel open the keyboard is already down and no hide
    // notification of its own would follow.
    hideEmotionHead();
}

// Upload ------------------------------------------------------------------------------------------

void AddPhotoViewController::backClick()
{
    tapBegin();
    BaseViewController::backClick();
}

void AddPhotoViewController::rightButtonClickAction()
{
    if (m_photoArr.empty()) {
        ToastChannel::show("您还没有添加照片");
        return;
    }
    // A class album upload needs a real album: an empty id and "0" are both refused. Other task
    // types go on without this test.
    if (m_taskType == UploadTaskClassAlbum && (m_selectAlbumId.empty() || json::integerValue(Json(m_selectAlbumId)) == 0)) {
        ToastChannel::show("请选择您要上传的相册");
        return;
    }
    // Popping this screen may release it: it stays alive to the end of the call.
    auto self = shared_from_this();
    // This button and the back button are switched off before the batch is queued, so a second tap
    // cannot queue it again.
    rightBtn()->setEnabled(false);
    if (m_taskType == UploadTaskMyAlbum)
        m_selectAlbumName = myAlbumName;
    backBtn()->setEnabled(false);
    tapBegin();
    queueBatch();

    // Taken before the pop, after which this screen may have no navigation controller; openTarget
    // falls back on it. The pop is not animated, so the push of the target can follow at once.
    auto navigation = navigationController();
    if (navigation)
        navigation->popViewController(false);
    openTarget(navigation);
}

void AddPhotoViewController::queueBatch()
{
    auto queue = UploadPanel::queueForBatch();
    std::vector<UploadTaskRecord> records;
    records.reserve(m_photoArr.size());
    // One record per photo in the order shown, numbered from firstId: three photos get firstId,
    // firstId + 1 and firstId + 2. They share the album and the one description.
    for (std::size_t i = 0; i < m_photoArr.size(); ++i)
        records.push_back({ UploadTaskRecord::firstId + static_cast<long long>(i), m_photoArr[i], m_selectAlbumName, m_selectAlbumId,
            UploadTaskRecord::albumFolder, m_textView->text() });
    queue->addTaskArray(std::move(records), m_taskType);
}

void AddPhotoViewController::openTarget(const std::shared_ptr<NavigationController>& fallback)
{
    auto app = AppDelegate::shared();
    auto navigation = app && app->getCurrentNavController() ? app->getCurrentNavController() : fallback;
    if (!navigation)
        return;
    // Stays null for a page opened from neither of the two entry points below; nothing is pushed
    // then, and the user is left on the screen under this one.
    std::shared_ptr<ViewController> target;
    if (m_isFromFirstPage)
        target = std::make_shared<SchoolPhotoListViewController>(m_selectAlbumId, m_selectAlbumName);
    else if (m_isFromUserCenter)
        target = AppSeams::shared().screens.make("VLMyAlbumViewController");
    if (target)
        navigation->pushViewController(target, true);
}

}
