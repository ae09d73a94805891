/*
 * Lets a screen obtain pictures from the camera or the photo library, with or without a choice
 * shown first. Each showPop variant builds a pop through make, which stores it as the current one,
 * and then calls addView for a look, or takephoto or selphoto directly. The picker's callback
 * delivers the pictures to the delegate or sends a single one through openCropper, whose callbacks
 * deliver it. Screen and delegate are held weakly and locked when needed, so a result for a
 * delegate that has gone is dropped.
 */
#include "albums/upload/SelectPhotoPop.h"

#include "albums/upload/VorloAlbumUploadPopView.h"
#include "core/StringUtil.h"
#include "core/media/ImageUtils.h"
#include "core/media/VideoUtil.h"
#include "core/shell/ToastChannel.h"
#include "widgets/popups/PopupHost.h"
#include "widgets/popups/VorloPopView.h"
#include "widgets/screens/AuthorizationUtil.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <string_view>

namespace vorlo {

namespace {

// Holds the strong reference that keeps a pop alive after it has left the window, while a picker
// is open. The closures made in addView hold only weak ones. The slot is filled by make and
// emptied by dismissPop.
std::shared_ptr<SelectPhotoPop>& currentPop()
{
    static std::shared_ptr<SelectPhotoPop> pop;
    return pop;
}

void refuse(const char* message)
{
    auto alert = std::make_shared<AlertView>("", message, std::weak_ptr<AlertViewDelegate>(), "好");
    alert->show();
}

std::shared_ptr<Control> panelRow(const Rect& frame, const std::string& title)
{
    auto row = std::make_shared<Control>(frame);
    row->setBackgroundColor(Color::whiteColor());
    auto label = std::make_shared<Label>(Rect { 0, 0, frame.size.width, frame.size.height });
    label->setText(title);
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::systemFont(17));
    row->addSubview(label);
    return row;
}

// An asset's picture for the scaled list: full-screen, else its thumbnail.
std::shared_ptr<Image> screenImage(const Asset& asset)
{
    auto representation = asset.defaultRepresentation();
    auto image = representation ? representation->fullScreenImage() : nullptr;
    return image ? image : asset.thumbnail();
}

// Used only when the delegate wants originals: the full-resolution picture, with the thumbnail as
// fallback when there is no representation or it yields no image.
std::shared_ptr<Image> originalImage(const Asset& asset)
{
    auto representation = asset.defaultRepresentation();
    auto image = representation ? representation->fullResolutionImage() : nullptr;
    return image ? image : asset.thumbnail();
}

}

std::shared_ptr<SelectPhotoPopView> SelectPhotoPopView::create(const Rect& frame)
{
    auto panel = std::make_shared<SelectPhotoPopView>(frame);
    panel->setBackgroundColor(Color::rgb(230, 230, 230));
    // One point is kept free between the rows, where the panel's grey background shows as a
    // dividing line. A height of 101 gives two rows of 50, at 0 and at 51.
    const double half = (frame.size.height - 1) / 2;
    panel->takePhoto = panelRow({ 0, 0, frame.size.width, half }, "拍照");
    panel->selectPhoto = panelRow({ 0, half + 1, frame.size.width, half }, "从手机相册选择");
    panel->addSubview(panel->takePhoto);
    panel->addSubview(panel->selectPhoto);
    return panel;
}

SelectPhotoPop::SelectPhotoPop(const Rect& frame, int style)
    : Control(frame)
    , m_style(style)
{
    // Read once per pop; camera shots and library pictures are both scaled with these two bounds.
    const Size bound = ImageUtils::photoUploadSizeLimit();
    m_maxWidth = bound.width;
    m_maxHeight = bound.height;
}

std::shared_ptr<SelectPhotoPop> SelectPhotoPop::current() { return currentPop(); }

// Common start of the showPop variants. It shows nothing itself, so the caller must set the limits
// and crop options on the returned pop before opening a look or a picker. A style of -1 stands for
// a pop without a look.
std::shared_ptr<SelectPhotoPop> SelectPhotoPop::make(const Opener& screen, Delegate delegate, int style)
{
    auto pop = std::make_shared<SelectPhotoPop>(::vorlo::Screen::main().bounds(), style);
    pop->m_controller = screen;
    pop->m_delegrate = std::move(delegate);
    // The previous pop is dropped, not cancelled.
    currentPop() = pop;
    return pop;
}

void SelectPhotoPop::showPop(const Opener& screen, Delegate delegate, long long max, int style)
{
    auto pop = make(screen, std::move(delegate), style);
    pop->m_maxNum = max;
    pop->m_ignorePixel = true;
    pop->addView(style);
}

void SelectPhotoPop::showPop(const Opener& screen, Delegate delegate, long long max, const std::vector<std::string>& urls, bool ignorePixel)
{
    auto pop = make(screen, std::move(delegate), 1);
    pop->m_maxNum = max;
    pop->m_ignorePixel = ignorePixel;
    pop->m_selectedAssetUrls = urls;
    pop->addView(1);
}

void SelectPhotoPop::showPop(const Opener& screen, Delegate delegate, long long max, int actionType, const std::vector<std::string>& urls,
    bool ignorePixel, std::optional<long long> heldCount)
{
    auto pop = make(screen, std::move(delegate), -1);
    pop->m_maxNum = max;
    pop->m_ignorePixel = ignorePixel;
    // The two are alternatives: when a held count is given, the urls are ignored and the library
    // screen gets an empty list of selected assets.
    if (heldCount)
        pop->m_curSelectAmount = heldCount;
    else
        pop->m_selectedAssetUrls = urls;
    // Only 1 opens the library; any other action type opens the camera.
    if (actionType == 1)
        pop->selphoto();
    else
        pop->takephoto();
}

void SelectPhotoPop::showPopWithCrop(const Opener& screen, Delegate delegate, int style, bool needCrop, int cropType)
{
    auto pop = make(screen, std::move(delegate), style);
    // Cropping a library picture depends on this limit: didSelectAssets opens the cropper only
    // when m_maxNum is 1.
    pop->m_maxNum = 1;
    pop->m_needCrop = needCrop;
    pop->m_cropType = cropType;
    pop->addView(style);
}

void SelectPhotoPop::showPopForActionWithCrop(const Opener& screen, Delegate delegate, int actionType, bool needCrop, int cropType)
{
    auto pop = make(screen, std::move(delegate), -1);
    pop->m_maxNum = 1;
    pop->m_needCrop = needCrop;
    pop->m_cropType = cropType;
    if (actionType == 1)
        pop->selphoto();
    else
        pop->takephoto();
}

void SelectPhotoPop::dismissPop()
{
    // The slot is emptied before the cancel starts, so current() no longer returns this pop, and a
    // pop opened meanwhile by the delegate is not cleared by mistake. The local pointer, and then
    // the one inside popCancel, keep the object alive.
    auto pop = std::move(currentPop());
    currentPop().reset();
    if (pop)
        pop->popCancel();
}

void SelectPhotoPop::hidePop()
{
    // Only moves the current pop below the screen's lower edge; it stays in the window and in the
    // slot, and the delegate is not told.
    if (auto pop = currentPop())
        pop->setFrame({ 0, ::vorlo::Screen::main().bounds().size.height, ::vorlo::Screen::main().bounds().size.width, panelHeight });
}

void SelectPhotoPop::addView(int style)
{
    // Fully transparent at first; the half-transparent black is set when the panel has finished
    // sliding in.
    setBackgroundColor(Color::white(0, 0));
    std::weak_ptr<SelectPhotoPop> weak = std::static_pointer_cast<SelectPhotoPop>(shared_from_this());
    addTarget([weak](Control&) {
        if (auto pop = weak.lock())
            pop->popCancel();
    }, ControlEvent::TouchUpInside, this);
    // Styles 2 and 1 show a separate popup view, so the pop itself is not added to the window
    // here. Any other style uses the pop's own two-row panel. In both popups index 0 means the
    // camera and any other index the library.
    if (style == 2) {
        auto upload = VorloAlbumUploadPopView::initWithStyle(1);
        upload->setClickBlock([weak](int index) {
            if (auto pop = weak.lock())
                index == 0 ? pop->takephoto() : pop->selphoto();
        });
        upload->show();
        return;
    }
    if (style == 1) {
        auto list = VorloPopView::initWithTitles({ "拍照", "本地相册" });
        list->clickBlock = [weak](int index) {
            if (auto pop = weak.lock())
                index == 0 ? pop->takephoto() : pop->selphoto();
        };
        list->show();
        return;
    }
    const Size screen = ::vorlo::Screen::main().bounds().size;
    // Placed just under the lower edge, so that the animation below can slide it up. On a pop 667
    // points high it starts at y = 667 and ends at 667 - panelHeight.
    m_panel = SelectPhotoPopView::create({ 0, bounds().size.height, screen.width, panelHeight });
    m_panel->takePhoto->addTarget([weak](Control&) {
        if (auto pop = weak.lock())
            pop->takephoto();
    }, ControlEvent::TouchUpInside, this);
    m_panel->selectPhoto->addTarget([weak](Control&) {
        if (auto pop = weak.lock())
            pop->selphoto();
    }, ControlEvent::TouchUpInside, this);
    addSubview(m_panel);
    putInWindow();
    // The animation captures its own reference to the panel and so does not depend on the pop
    // still being there; the completion checks a weak reference for the same reason.
    auto panel = m_panel;
    View::animate(slideDuration, [panel, screen] {
        panel->setFrame({ 0, screen.height - panelHeight, screen.width, panelHeight });
    }, [weak](bool) {
        if (auto pop = weak.lock())
            pop->setBackgroundColor(Color::white(0, 0.5));
    });
}

void SelectPhotoPop::putInWindow()
{
    if (auto window = PopupHost::firstWindow())
        window->addSubview(shared_from_this());
}

// The qualified call runs View's own removal directly, past any override of removeFromSuperview.
void SelectPhotoPop::leaveWindow() { View::removeFromSuperview(); }

void SelectPhotoPop::takephoto()
{
    // Checked before a picker is made. On refusal the pop stays where it is, so the user can still
    // choose the other source or cancel, and the delegate hears nothing.
    if (!AuthorizationUtil::cameraAuthorizated()) {
        refuse("请在iPhone的\"设置-隐私-相机\"选项中，允许Vorlo网访问你的相机。");
        return;
    }
    m_imgPicker = std::make_shared<CameraPicker>();
    m_imgPicker->setSourceType(PickerSourceType::Camera);
    m_imgPicker->setAllowsEditing(false);
    m_imgPicker->setDelegate(std::static_pointer_cast<CameraPickerDelegate>(std::static_pointer_cast<SelectPhotoPop>(shared_from_this())));
    // The pop leaves the window only after the picker is presented. It remains the picker's
    // delegate, and didFinishPicking or didCancel carries on from here.
    m_imgPicker->present();
    leaveWindow();
}

void SelectPhotoPop::selphoto()
{
    if (!AuthorizationUtil::albumAuthorizated()) {
        refuse("请在iPhone的\"设置-隐私-照片\"选项中，允许Vorlo网访问你的手机相册。");
        return;
    }
    auto screen = m_controller.lock();
    auto navigation = screen ? screen->navigationController() : nullptr;
    m_assetsController = std::make_shared<VLAssetsViewController>(m_maxNum);
    m_assetsController->delegate = std::static_pointer_cast<VLAssetsViewControllerDelegate>(std::static_pointer_cast<SelectPhotoPop>(shared_from_this()));
    m_assetsController->ignorePixel = m_ignorePixel;
    // Hands over what the opener already holds, either as urls or as a bare count, next to the
    // maximum given to the constructor.
    m_assetsController->selectedAssetURLs = m_selectedAssetUrls;
    m_assetsController->curSelectAmount = m_curSelectAmount;
    if (navigation)
        navigation->pushViewController(m_assetsController, true);
    leaveWindow();
}

// Saves a shot as an upright JPEG in the temporary video folder and returns its path. A null shot,
// a failed encoding, a failed write or a file of the wrong size gives nullopt, so a returned path
// names a file whose size was checked.
std::optional<std::string> SelectPhotoPop::writeShot(const std::shared_ptr<Image>& shot)
{
    if (!shot)
        return std::nullopt;
    auto upright = ImageUtils::fixOrientation(shot);
    const auto bytes = upright ? upright->jpegData(ImageUtils::cacheJpegQuality) : std::vector<std::uint8_t> {};
    if (bytes.empty())
        return std::nullopt;
    const std::string path = StringUtil::createImageOrVideoName("camera_image", VideoUtil::zoneVideoTempFilePath().string(), 0);
    if (!Sandbox::writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return std::nullopt;
    std::error_code error;
    // file_size runs first and sets error, which the second test then reads. If the size cannot be
    // read, the shot counts as not saved.
    if (std::filesystem::file_size(path, error) != bytes.size() || error)
        return std::nullopt;
    return path;
}

void SelectPhotoPop::didFinishPicking(CameraPicker& picker, const PickerMediaInfo& info)
{
    // Keeps the pop alive to the end of the method: the delegate's handlers may open another pop
    // or dismiss this one, and either drops the reference in currentPop.
    auto keep = std::static_pointer_cast<SelectPhotoPop>(shared_from_this());
    if (info.mediaType != kMediaTypeImage || info.sourceType != PickerSourceType::Camera || !info.originalImage) {
        picker.dismiss();
        ToastChannel::show("格式不支持");
        // A pop with a look shows it again; one opened without a look has nothing to show and no
        // cancel action, so it stays out of the window instead of covering the screen.
        if (m_style >= 0) {
            setFrame(::vorlo::Screen::main().bounds());
            putInWindow();
        }
        return;
    }
    auto scaled = ImageUtils::scaleImage(info.originalImage, m_maxWidth, m_maxHeight);
    picker.dismiss();
    // With cropping on, nothing is delivered yet; the delegate gets its picture from the cropper's
    // callback, and no file is written.
    if (m_needCrop) {
        openCropper(scaled, info.originalImage);
        return;
    }
    auto delegate = m_delegrate.lock();
    if (!delegate)
        return;
    // The file is made from the unscaled shot, and only for a delegate that takes it. A failed
    // save shows a toast but does not stop selectOk below, which passes the scaled picture in
    // memory.
    if (delegate->takesSelectComplete()) {
        if (auto path = writeShot(info.originalImage))
            delegate->selectComplete(std::vector<PickedPhoto> { *path }, SelectPhotoPopDelegrate::resultCamera);
        else
            ToastChannel::show("照片保存失败");
    }
    delegate->selectOk({ scaled });
    if (delegate->wantsOriginalImages())
        delegate->selectWithOriginalImages({ scaled });
}

void SelectPhotoPop::didCancel(CameraPicker& picker)
{
    picker.dismiss();
    if (auto delegate = m_delegrate.lock())
        delegate->selectCancel();
}

// Two croppers are used: type 0 gets the scaled picture inside its own navigation controller and
// answers in cropImageViewControllerDidFinished; any other type gets the unscaled one and answers
// in imageCropper or imageCropperDidCancel. If the opening screen has gone, neither is shown.
void SelectPhotoPop::openCropper(const std::shared_ptr<Image>& scaled, const std::shared_ptr<Image>& unscaled)
{
    auto screen = m_controller.lock();
    if (!screen)
        return;
    auto self = std::static_pointer_cast<SelectPhotoPop>(shared_from_this());
    if (m_cropType == 0) {
        auto crop = CropFrameController::create(scaled);
        crop->setDelegate(std::static_pointer_cast<CropFrameViewDelegate>(self));
        screen->presentViewController(std::make_shared<NavigationController>(crop), true);
    } else {
        auto clips = std::make_shared<ImageClips>();
        clips->setReturnBlock(nullptr, unscaled, 0.5f);
        clips->setDelegate(std::static_pointer_cast<VLImageClipsDelegate>(self));
        screen->presentViewController(clips, true);
    }
    leaveWindow();
}

void SelectPhotoPop::cropImageViewControllerDidFinished(std::shared_ptr<Image> image)
{
    if (auto delegate = m_delegrate.lock())
        delegate->selectOk({ image });
    putInWindow();
}

void SelectPhotoPop::imageCropper(ImageClips&, std::shared_ptr<Image> didFinished)
{
    auto screen = m_controller.lock();
    std::weak_ptr<SelectPhotoPopDelegrate> delegate = m_delegrate;
    // Captures the weak delegate and the picture but not the pop, so the delivery still works if
    // the pop is dropped during the dismissal. When the screen has something presented, the
    // delegate is called only after that has closed, and can then present a screen of its own.
    auto deliver = [delegate, didFinished] {
        if (auto target = delegate.lock())
            target->selectOk({ didFinished });
    };
    if (screen && screen->presentedViewController())
        screen->dismissViewController(true, deliver);
    else
        deliver();
}

void SelectPhotoPop::imageCropperDidCancel(ImageClips&)
{
    if (auto delegate = m_delegrate.lock())
        delegate->selectCancel();
    if (auto screen = m_controller.lock(); screen && screen->presentedViewController())
        screen->dismissViewController(true);
}

void SelectPhotoPop::deliverImages(const std::vector<std::shared_ptr<Image>>& images, const std::vector<std::shared_ptr<Image>>& originals)
{
    auto delegate = m_delegrate.lock();
    if (!delegate)
        return;
    delegate->selectOk(images);
    if (delegate->wantsOriginalImages())
        delegate->selectWithOriginalImages(originals);
}

void SelectPhotoPop::didSelectAssets(VLAssetsViewController&, const std::vector<std::shared_ptr<Asset>>& assets)
{
    auto keep = std::static_pointer_cast<SelectPhotoPop>(shared_from_this());
    // An empty selection never reaches the cropper; it takes the other branch and is delivered as
    // empty lists.
    if (m_needCrop && m_maxNum == 1 && !assets.empty()) {
        auto image = screenImage(*assets.front());
        openCropper(image, image);
    } else if (auto delegate = m_delegrate.lock()) {
        // PickedPhoto can be built from an asset, as here, or from a file path, as for a camera
        // shot; the result code passed along tells the delegate which source was used.
        std::vector<PickedPhoto> picked(assets.begin(), assets.end());
        delegate->selectComplete(picked, SelectPhotoPopDelegrate::resultLibrary);
        std::vector<std::shared_ptr<Image>> images;
        // An asset without a usable picture is skipped with a toast, so images can be shorter than
        // picked. Of three assets with one unreadable, selectComplete gets three and selectOk two,
        // and their positions need not match.
        for (const auto& asset : assets) {
            if (auto image = asset ? screenImage(*asset) : nullptr)
                images.push_back(ImageUtils::scaleImage(image, m_maxWidth, m_maxHeight));
            else
                ToastChannel::show("图片格式可能不支持");
        }
        std::vector<std::shared_ptr<Image>> originals;
        // Full-resolution pictures are large, so they are loaded only on request. They are neither
        // scaled nor matched by position to images, as missing ones are left out here too.
        if (delegate->wantsOriginalImages())
            for (const auto& asset : assets)
                if (auto image = asset ? originalImage(*asset) : nullptr)
                    originals.push_back(image);
        deliverImages(images, originals);
    }
    hidePop();
    // Below the lower edge, so that the pop can be put back into the window without covering the
    // screen: on a screen 667 points high its top is at y = 667.
    setFrame({ 0, ::vorlo::Screen::main().bounds().size.height, ::vorlo::Screen::main().bounds().size.width, panelHeight });
    putInWindow();
}

void SelectPhotoPop::cancelSelect(VLAssetsViewController&) { leaveWindow(); }

// Takes the pop out at once and tells the delegate after slideDuration. A cancel by tap leaves the
// pop in currentPop, so current() still returns it until dismissPop or the next make.
void SelectPhotoPop::popCancel()
{
    auto self = std::static_pointer_cast<SelectPhotoPop>(shared_from_this());
    const Size size = bounds().size;
    leaveWindow();
    if (auto panel = m_panel)
        View::animate(slideDuration, [panel, size] { panel->setFrame({ 0, size.height, size.width, panelHeight }); });
    // The cancel is reported when the slide has ended, whether or not a panel slides.
    RunLoop::main().postDelayed(seconds(slideDuration), [self] {
        // The captured self keeps the pop alive until this runs, even after dismissPop has emptied
        // the slot. The removal is repeated in case the pop was put back meanwhile, and the
        // delegate is locked only now, so one that went away during the slide is not called.
        self->leaveWindow();
        if (auto delegate = self->m_delegrate.lock())
            delegate->selectCancel();
    });
}

}
