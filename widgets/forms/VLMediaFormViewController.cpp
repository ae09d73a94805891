/*
 * Lets the user compose a post from text and either a grid of photos or one recorded video area,
 * for subclasses that do the sending. Grid rows run in a fixed order: photos the post already has,
 * new photos from photoArr, then an add cell while there is room. Taps and deletions find their
 * photo by the row stored in a view's tag, so the grid is reloaded after each change. photoArr,
 * photoLogoArr and selectedAssetURLs describe one selection and have to change together. Popups,
 * camera and browser are reached through AppSeams, and their results come back through the
 * delegate methods.
 */
#include "widgets/forms/VLMediaFormViewController.h"

#include "core/media/ImageUtils.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/cells/PhotoCell.h"
#include "widgets/forms/PickedPhotos.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace vorlo {

namespace {

constexpr const char* kLogTag = "VLPublish";


// Buttons take a type before the frame, other views only the frame. The choice is made at compile
// time because the unused constructor call would not compile for the given type.
template<class V>
std::shared_ptr<V> hiddenChild(const std::shared_ptr<View>& parent, const Rect& frame)
{
    std::shared_ptr<V> view;
    if constexpr (std::is_base_of_v<Button, V>)
        view = std::make_shared<V>(ButtonType::Custom, frame);
    else
        view = std::make_shared<V>(frame);
    view->setHidden(true);
    parent->addSubview(view);
    return view;
}

}

VLMediaFormViewController::VLMediaFormViewController(std::string nibName)
    : PublishEditingViewController(std::move(nibName))
{
}

// The title, content and lower views are created here without a parent; initUiView puts them into
// the scroll view, leaving the title out for the action types that have none.
Nib::Objects VLMediaFormViewController::buildDefaultForm(VLMediaFormViewController& owner)
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    auto root = std::make_shared<View>(Rect { 0, 0, w, screen.height });
    root->setBackgroundColor(Color::whiteColor());
    owner.scrollView = std::make_shared<ScrollView>(Rect { 0, 0, w, screen.height - 44 });
    root->addSubview(owner.scrollView);

    owner.titleView = std::make_shared<View>(Rect { 0, 0, w, 72 });
    auto titleLab = std::make_shared<Label>(Rect { 10, 8, 60, 20 });
    titleLab->setText("标题");
    owner.titleLab = titleLab;
    owner.textViewTitle = PublishEditingViewController::makeEditor({ 10, 28, w - 20, 40 }, 0);
    owner.titleHint = PublishEditingViewController::makeHintLabel({ 15, 36, w - 30, 20 });
    for (auto view : { std::shared_ptr<View>(titleLab), std::shared_ptr<View>(owner.textViewTitle), std::shared_ptr<View>(owner.titleHint) })
        owner.titleView->addSubview(view);

    owner.contentView = std::make_shared<View>(Rect { 0, 72, w, 210 });
    auto contentLab = std::make_shared<Label>(Rect { 10, 8, 60, 20 });
    contentLab->setText("内容");
    owner.contentLab = contentLab;
    auto backView = std::make_shared<View>(Rect { 10, 28, w - 20, 176 });
    backView->setBackgroundColor(Color::rgb(239, 239, 244));
    owner.backView = backView;
    owner.textViewContent = PublishEditingViewController::makeEditor({ 10, 28, w - 20, 176 }, 1);
    owner.contentHint = PublishEditingViewController::makeHintLabel({ 15, 36, w - 30, 20 });
    for (auto view : { std::shared_ptr<View>(contentLab), backView, std::shared_ptr<View>(owner.textViewContent), std::shared_ptr<View>(owner.contentHint) })
        owner.contentView->addSubview(view);

    owner.bottowVIew = std::make_shared<View>(Rect { 0, 288, w, 115 });
    CollectionViewFlowLayout layout;
    layout.minimumInteritemSpacing = 4;
    layout.minimumLineSpacing = 5;
    auto grid = std::make_shared<CollectionView>(Rect { 10, 0, w - 20, 110 }, layout);
    grid->setBackgroundColor(Color::whiteColor());
    owner.bottowVIew->addSubview(grid);
    // The outlet is weak, so the grid has to be in bottowVIew before the local pointer ends; the
    // parent keeps it alive. The same holds for the cover, the backdrop, the delete button and the
    // play image.
    owner.photoList = grid;
    auto cover = hiddenChild<ImageView>(owner.bottowVIew, { 10, 0, 100, 100 });
    cover->setContentMode(ContentMode::ScaleAspectFill);
    cover->setClipsToBounds(true);
    owner.addPicture = cover;
    auto backdrop = hiddenChild<View>(owner.bottowVIew, { 10, 80, 100, 20 });
    backdrop->setBackgroundColor(Color::rgb(0, 0, 0, 0.5));
    owner.backgroundViews = backdrop;
    // The loop pairs each label outlet with its frame. Both labels sit on the backdrop, so hiding
    // the backdrop hides the time and the size too.
    for (auto [label, frame] : { std::pair { &owner.videoTime, Rect { 5, 0, 45, 20 } }, std::pair { &owner.videoSize, Rect { 50, 0, 48, 20 } } }) {
        auto text = std::make_shared<Label>(frame);
        text->setFont(Font::systemFont(11));
        text->setTextColor(Color::whiteColor());
        backdrop->addSubview(text);
        *label = text;
    }
    auto remove = hiddenChild<Button>(owner.bottowVIew, { 95, -10, 30, 30 });
    remove->setBackgroundImage(Image::imageNamed("del-image"), ControlState::Normal);
    owner.deleteButton = remove;
    auto play = hiddenChild<ImageView>(owner.bottowVIew, { 40, 30, 40, 40 });
    play->setImage(Image::imageNamed("video-play"));
    owner.videoPlayBtn = play;

    owner.emotionHead = std::make_shared<View>(Rect { 0, screen.height, w, PublishEditingViewController::emotionBarHeight });
    owner.emotionHead->setBackgroundColor(Color::rgb(239, 239, 244));
    owner.emotionSwitchBtn = std::make_shared<Button>(ButtonType::Custom, Rect { w - 45, 5, 30, 30 });
    owner.emotionHead->addSubview(owner.emotionSwitchBtn);
    return { root };
}

// Fractions are cut off: 75.9 becomes 75 and reads "01:15". Negative, infinite and NaN values give
// "00:00", which also avoids an undefined conversion to an integer. Minutes do not roll over into
// hours, so 3600 reads "60:00".
std::string VLMediaFormViewController::videoTimeText(double seconds)
{
    // Whole seconds, shown as minutes and seconds: a minute's recording reads "01:00".
    const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    return text;
}

// One M is 1024 * 1024 bytes, so 1572864 bytes read "1.50M".
std::string VLMediaFormViewController::videoSizeText(std::uintmax_t bytes)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.2fM", static_cast<double>(static_cast<float>(bytes) / 1048576.0f));
    return text;
}

void VLMediaFormViewController::loadView()
{
    if (!Nib::exists(nibName())) {
        setView(buildDefaultForm(*this).front());
        return;
    }
    PublishEditingViewController::loadView();
}

void VLMediaFormViewController::viewDidLoad()
{
    PublishEditingViewController::viewDidLoad();
    // The existing media must be ready before initUiView, which sizes the grid with shownCellCount
    // and so depends on existingPhotoCount.
    prepareExistingMedia();
    initUiView();
}

void VLMediaFormViewController::initUiView()
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    // userType has to be read before showSendButton runs below, since it decides which action the
    // button gets.
    userType = json::intValue(UserInfo::sharedUserInfo()->userType);
    selectedAssetURLs.clear();
    bottowVIew->setFrame({ 0, screen.height - 100 - 88, w, 115 });
    const double bottomHeight = bottowVIew->frame().height();
    // Action types 1 and 3 have no title, so the content starts at 0 instead of 72. On a screen
    // 568 high the content ends at 365 either way: 568 - 115 - 88 without a title, or 72 + 293
    // with one.
    if (actionType == 1 || actionType == 3) {
        contentView->setFrame({ 0, 0, w, screen.height - bottomHeight - 88 });
    } else {
        titleView->setFrame({ 0, 0, w, 72 });
        scrollView->addSubview(titleView);
        contentView->setFrame({ 0, 72, w, screen.height - bottomHeight - 88 - 72 });
    }
    auto grid = photoList.lock();
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    if (grid) {
        grid->setShowsVerticalScrollIndicator(false);
        grid->setShowsHorizontalScrollIndicator(false);
    }
    scrollView->addSubview(contentView);
    scrollView->addSubview(bottowVIew);

    titleLabel()->setText(strTitle);
    // New media starts empty on each run of this method, so a subclass that presets photos or
    // videos has to do it afterwards. Photos the post already has are counted separately and are
    // not affected.
    photoArr.clear();
    videoArr.clear();
    photoLogoArr.clear();
    showSendButton();
    buildEditing();
    scrollView->setContentSize({ w, bottowVIew->frame().maxY() });

    numOfphotoFromCamera = 0;
    // Three cells share the width: at 320 each gets (320 - 30) / 3, about 96.67. This has to be
    // set before the grid height is computed from it.
    photoItemWidth = (w - 30) / 3;
    // The grid is as tall as its add cell from the start.
    updateViewsFrameByPhotoAmount(shownCellCount());
    if (grid) {
        PhotoCell::registerLayouts();
        grid->registerClass([](const std::string&) { return PhotoCell::create({}); }, "PhotoCell");
        // The pointers share ownership with the screen but point at its delegate and data source
        // parts. They are set after the cell class is registered, so the first cell request finds
        // it.
        grid->setDelegate(std::shared_ptr<CollectionViewDelegate>(shared_from_this(), static_cast<CollectionViewDelegate*>(this)));
        grid->setDataSource(std::shared_ptr<CollectionViewDataSource>(shared_from_this(), static_cast<CollectionViewDataSource*>(this)));
    }
}

void VLMediaFormViewController::showSendButton()
{
    auto& button = rightBtn();
    button->setFrame({ Screen::main().size().width - 65, 8, 55, 30 });
    button->setBackgroundImage(Image::imageNamed("done-btn-bg-sel.png"), ControlState::Normal);
    button->setTitle("完成", ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(15));
    // The old action is removed before the new one is added, so calling this method again still
    // leaves one send per tap.
    button->removeTarget(this, ControlEvent::TouchUpInside);
    // User type 1 sends through sendBtnClick and other types through commitBtnClick.
    auto action = userType == 1 ? weakCall(&VLMediaFormViewController::sendBtnClick) : weakCall(&VLMediaFormViewController::commitBtnClick);
    button->addTarget([action](Control&) { action(); }, ControlEvent::TouchUpInside, this);
}

int VLMediaFormViewController::shownCellCount() const
{
    const int photos = existingPhotoCount() + static_cast<int>(photoArr.size());
    // The add cell counts as a cell only below the limit. With maxPhotos - 1 photos there are
    // maxPhotos cells; at maxPhotos the add cell disappears and the count stays the same.
    return photos < maxPhotos ? photos + 1 : photos;
}

void VLMediaFormViewController::updateViewsFrameByPhotoAmount(int cells)
{
    auto grid = photoList.lock();
    if (!grid)
        return;
    // Adding 2 before the division rounds up to full rows of three: 3 cells give 1 row, 4 give 2.
    // With cells of 96.67, two rows make a height of about 2 * 101.67 + 15 = 218.3.
    const int rows = (cells + 2) / 3;
    Rect frame = grid->frame();
    frame.size.height = rows * (photoItemWidth + 5) + 15;
    grid->setFrame(frame);
}

void VLMediaFormViewController::reloadGrid()
{
    if (auto grid = photoList.lock())
        grid->reloadData();
}

void VLMediaFormViewController::selectCancel()
{
    if (const auto& dismiss = AppSeams::shared().dismissSelectPhotoPop)
        dismiss();
}

void VLMediaFormViewController::selectComplete(const std::optional<std::vector<PickedPhoto>>& list, int resultType)
{
    // A missing list means there is no result and changes nothing, whereas an empty list is a real
    // selection and is merged.
    if (!list)
        return;
    // The library hands back its whole selection: only the camera photos stay from before.
    const std::vector<PickedPhoto> shown = photoArr;
    // The copy above must be taken before the merge, which changes photoArr in place. The old
    // thumbnails line up with the old photos, and that pairing is needed to reuse them below.
    PickedPhotos::merge(photoArr, selectedAssetURLs, *list, resultType);
    // The photos shown before keep their thumbnails.
    photoLogoArr = PickedPhotos::thumbnails(photoArr, shown, photoLogoArr);
    // The camera count feeds the limit passed to the next photo popup, so it is renewed after the
    // photos change and not adjusted by hand.
    numOfphotoFromCamera = caculatePhotoFromCameraCount();
    updateViewsFrameByPhotoAmount(shownCellCount());
    reloadGrid();
}

std::int64_t VLMediaFormViewController::caculatePhotoFromCameraCount() const
{
    return PickedPhotos::cameraCount(photoArr);
}

// Makes all thumbnails anew, unlike selectComplete, which passes in the earlier ones for reuse.
void VLMediaFormViewController::createLogo()
{
    // An unreadable photo keeps its place with a blank thumbnail.
    photoLogoArr = PickedPhotos::thumbnails(photoArr);
}

int VLMediaFormViewController::numberOfItemsInSection(CollectionView&, int)
{
    // The grid's question for its row count also sets the layout, so these frames replace the ones
    // from initUiView on each reload. The content ends at 282 with or without a title (72 + 210),
    // which leaves 6 points above the lower view at 288.
    const double w = Screen::main().size().width;
    const bool noTitle = actionType == 1 || actionType == 3;
    contentView->setFrame(noTitle ? Rect { 0, 0, w, 282 } : Rect { 0, 72, w, 210 });
    bottowVIew->setFrame({ 0, 288, w, Screen::main().size().height * 0.5 });
    return shownCellCount();
}

// Prepares a new or reused cell for its row, either as a photo or as the add cell. The row goes
// into the tags of the picture and of the delete button, where the tap and delete handlers read it
// back. Old recognizers are removed by way of a copy of the list, because removal changes the list
// being walked.
void VLMediaFormViewController::dressCell(PhotoCell& cell, int row, bool isPhoto)
{
    auto& photo = cell.photo;
    if (!photo)
        return;
    photo->setUserInteractionEnabled(true);
    photo->setTag(row);
    // A reused cell keeps one tap and one delete action, never a pile of them.
    for (auto old : std::vector(photo->gestureRecognizers()))
        photo->removeGestureRecognizer(old);
    auto tap = std::make_shared<TapGestureRecognizer>();
    // The cell's actions hold the screen weakly, since the screen's own view tree holds the cells.
    std::weak_ptr<VLMediaFormViewController> weak = weakSelf<VLMediaFormViewController>();
    tap->addTarget([weak](GestureRecognizer& gesture) {
        auto self = weak.lock();
        if (auto tapped = gesture.view(); self && tapped)
            self->uploadButtonClickAction(*tapped);
    });
    photo->addGestureRecognizer(tap);
    auto remove = cell.deleBtn.lock();
    if (remove) {
        // The old delete action goes before the add cell returns early, so a photo cell reused as
        // the add cell does not keep it.
        remove->removeTarget(this);
        remove->setHidden(!isPhoto);
    }
    if (!isPhoto) {
        photo->setImage(Image::imageNamed("add-pic-btn"));
        return;
    }
    photo->setClipsToBounds(true);
    photo->setContentMode(ContentMode::ScaleAspectFill);
    if (remove) {
        remove->setTag(row);
        remove->addTarget([weak](Control& sender) {
            auto self = weak.lock();
            if (auto* button = dynamic_cast<Button*>(&sender); self && button)
                self->deletePhotoAction(*button);
        }, ControlEvent::TouchUpInside, this);
    }
}

std::shared_ptr<CollectionViewCell> VLMediaFormViewController::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier("PhotoCell", indexPath);
    // A cell of another type is returned as it is, without tags or actions.
    auto photoCell = std::dynamic_pointer_cast<PhotoCell>(cell);
    if (!photoCell)
        return cell;
    const int row = indexPath.row;
    const int existing = existingPhotoCount();
    const int photos = existing + static_cast<int>(photoArr.size());
    dressCell(*photoCell, row, row < photos);
    // With 2 existing and 3 new photos, rows 0 and 1 are existing, rows 2 to 4 are new and row 5
    // is the add cell; row 3 takes thumbnail 3 - 2 = 1. The checked access throws if photoLogoArr
    // is shorter than photoArr, so the two must stay the same length.
    if (row < existing)
        showExistingPhotoCell(*photoCell, row);
    else if (row < photos && photoCell->photo)
        photoCell->photo->setImage(photoLogoArr.at(static_cast<std::size_t>(row - existing)));
    return cell;
}

void VLMediaFormViewController::deletePhotoAction(Button& sender)
{
    const int r = sender.tag();
    const int existing = existingPhotoCount();
    // Photos the post already has are not in photoArr; their removal is left to
    // deleteExistingPhoto, and nothing below runs for them.
    if (r < existing) {
        deleteExistingPhoto(r);
        return;
    }
    // A removal that finds no photo ends here without touching the grid. After a successful one
    // photoArr is already one shorter, so matching thumbnails number one more: 4 against 3. Any
    // other difference means the two lists had drifted apart.
    if (r < 0 || !PickedPhotos::remove(photoArr, selectedAssetURLs, static_cast<std::size_t>(r - existing)))
        return;
    // The photo's thumbnail goes with it; thumbnails that did not match the photos are made again.
    if (photoLogoArr.size() == photoArr.size() + 1)
        photoLogoArr.erase(photoLogoArr.begin() + (r - existing));
    else
        createLogo();
    updateViewsFrameByPhotoAmount(shownCellCount());
    // The reload gives the remaining cells new row tags; with the old ones a tap would reach the
    // wrong photo.
    reloadGrid();
    numOfphotoFromCamera = caculatePhotoFromCameraCount();
}

void VLMediaFormViewController::uploadButtonClickAction(View& tapped)
{
    const int r = tapped.tag();
    const int existing = existingPhotoCount();
    const int photos = existing + static_cast<int>(photoArr.size());
    // An empty form offers video as well as photos. Once there is a photo, the add cell opens the
    // look without the video choice, so photos and video are not mixed from here.
    if (photos == 0)
        showUploadPopup(0);
    else if (r >= photos)
        showUploadPopup(1);
    else if (r < existing)
        openExistingPhoto(r);
    else
        openNewPhoto(static_cast<std::size_t>(r - existing), tapped);
}

void VLMediaFormViewController::showUploadPopup(int style)
{
    const auto& show = AppSeams::shared().showAlbumUploadPop;
    if (!show)
        return;
    // The popup may outlive the form, so its callback holds the form weakly and does nothing once
    // the form is gone.
    std::weak_ptr<VLMediaFormViewController> weak = weakSelf<VLMediaFormViewController>();
    show(style, [weak, style](int index) {
        auto self = weak.lock();
        if (!self)
            return;
        // The first look puts the video choice before the two photo choices.
        const int choice = style == 0 ? index - 1 : index;
        // In look 0 the indexes 0, 1, 2 become -1, 0, 1: video, camera, library. In look 1 the
        // indexes 0 and 1 mean camera and library directly. Any other index does nothing.
        if (choice == -1) {
            self->startRecordVideo();
        } else if (choice == 0) {
            self->openPhotoSource(SelectPhotoPopDelegrate::resultCamera);
        } else if (choice == 1) {
            // The hook runs before the library opens, so a subclass can still prepare the
            // selection that openPhotoSource passes on.
            self->willPickFromLibrary();
            self->openPhotoSource(SelectPhotoPopDelegrate::resultLibrary);
        }
    });
}

void VLMediaFormViewController::openPhotoSource(int actionType)
{
    // Only camera photos reduce the limit, because the library returns its whole selection,
    // including assets chosen before. With 2 camera photos it is maxPhotos - 2, and
    // selectedAssetURLs tells the popup what is already chosen.
    if (const auto& show = AppSeams::shared().showSelectPhotoPopForAction)
        show(shared_from_this(), weakSelf<SelectPhotoPopDelegrate>(), static_cast<int>(maxPhotos - numOfphotoFromCamera), actionType,
            selectedAssetURLs, true);
}

void VLMediaFormViewController::openNewPhoto(std::size_t index, View& tapped)
{
    if (index >= photoArr.size())
        return;
    std::shared_ptr<Image> image = PickedPhotos::fullScreenImage(photoArr[index]);
    // The tapped cell shows the full-screen picture from now on, until the grid is reloaded with
    // its thumbnail. The browser gets the same image and a weak reference to the tapped view.
    if (auto* view = dynamic_cast<ImageView*>(&tapped))
        view->setImage(image);
    if (const auto& show = AppSeams::shared().showPhotoBrowser)
        show({ BrowserPhoto { image, tapped.weak_from_this(), {} } }, 0, false);
}

// Returns false when there was no video, which lets deleteViedo leave the screen alone in that
// case.
bool VLMediaFormViewController::removeFirstVideo()
{
    if (videoArr.empty())
        return false;
    videoArr.erase(videoArr.begin());
    return true;
}

void VLMediaFormViewController::startRecordVideo()
{
    double crameTime = 30;
    // The homework flag is good for one recording: it raises the limit from 30 to 60 and is
    // cleared at once, so the next recording has 30 again unless the flag is set anew.
    if (auto app = AppDelegate::shared(); app && app->flags().isHomeWork) {
        crameTime = 60;
        app->flags().isHomeWork = false;
    }
    const auto& make = AppSeams::shared().makeCaptureScreen;
    // The recorder gets this form as a weak delegate and reports back through didFinishRecorde. If
    // no screen can be made or there is no navigation, nothing is pushed.
    auto recorder = make ? make(weakSelf<RecordeVideoDelegate>(), crameTime) : nullptr;
    if (auto navigation = navigationController(); recorder && navigation)
        navigation->pushViewController(recorder, true);
}

// Switches between the video area and the photo grid, which share the same place: showing one
// hides the other. Only views change here; videoArr is the caller's concern.
void VLMediaFormViewController::showVideoArea(bool show)
{
    if (auto cover = addPicture.lock())
        cover->setHidden(!show);
    // The button and image outlets are converted to weak View pointers so that one list can hold
    // all three.
    for (const auto& weak : { backgroundViews, std::weak_ptr<View>(deleteButton), std::weak_ptr<View>(videoPlayBtn) }) {
        if (auto view = weak.lock())
            view->setHidden(!show);
    }
    if (auto grid = photoList.lock())
        grid->setHidden(show);
    if (auto remove = deleteButton.lock(); remove && show) {
        // The area may be shown more than once, and without this removal one tap would run
        // deleteViedo several times.
        remove->removeTarget(this);
        auto action = weakCall(&VLMediaFormViewController::deleteViedo);
        remove->addTarget([action](Control&) { action(); }, ControlEvent::TouchUpInside, this);
    }
}

void VLMediaFormViewController::didFinishRecorde(const std::filesystem::path& url, const std::string& fileName, double totalDuration)
{
    mp4 = url;
    if (auto cover = addPicture.lock())
        cover->setImage(ImageUtils::getVideoImage(url));
    // The list is what checkPublishContent and a later send look at; mp4 just keeps the latest
    // recording's path.
    videoArr.push_back(url);
    showVideoArea(true);
    std::error_code error;
    // With the error code this call does not throw, but on failure it returns the largest possible
    // number. That is replaced by 0, so an unreadable file shows "0.00M" and not a huge size.
    const std::uintmax_t bytes = std::filesystem::file_size(url, error);
    const std::uintmax_t size = error ? 0 : bytes;
    if (auto label = videoTime.lock())
        label->setText(videoTimeText(totalDuration));
    if (auto label = videoSize.lock())
        label->setText(videoSizeText(size));
    Log::info(kLogTag, "recorded video " + url.string() + " name " + fileName + " size " + videoSizeText(size));
}

// Resets the display only; deleteViedo takes the video out of videoArr first and then calls this.
void VLMediaFormViewController::clearVideoArea()
{
    if (auto cover = addPicture.lock())
        cover->setImage(Image::imageNamed("add-pic-btn"));
    showVideoArea(false);
}

void VLMediaFormViewController::deleteViedo()
{
    if (!removeFirstVideo())
        return;
    clearVideoArea();
}

// Any one of text, new photos, new video or media the post already has is enough. The title is not
// considered.
bool VLMediaFormViewController::checkPublishContent() const
{
    return !txtContent.empty() || !photoArr.empty() || !videoArr.empty() || hasExistingMedia();
}

// Two new posts with the same action and class share one key, whatever their text; edits share one
// only for the same detailId.
std::string VLMediaFormViewController::sendKeyOf(const std::string& action) const
{
    // A new post is held by its class and an edit by the post it changes: the two are told apart,
    // so that a new post to class 5 does not hold the edit of post 5.
    return json::isNull(detailId) ? SendLedger::key(action, "class-" + json::text(selectClassId)) : SendLedger::key(action, detailId);
}

}
