// SelectPhotoPop: the one place through which screens get pictures from the user. A class operation
// opens a look (0 the bottom panel, 1 a two-row list, 2 the album-upload pop) or goes straight to
// the camera or the multi-select library picker, optionally crops one photo, and reports to a
// SelectPhotoPopDelegrate: the shot's JPEG path or the library assets, then the pictures scaled to
// the upload bound. One pop is current at a time; the calling screen ends it with dismissPop.
//
//     SelectPhotoPop::showPop(screen, 9, 1, chosenUrls, true);   // the library at once
//     // later: screen->selectComplete(assets, 1); screen->selectOk(images); SelectPhotoPop::dismissPop();
#pragma once

#include "albums/upload/VLAssetsViewController.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "widgets/pictures/CropFrameController.h"
#include "widgets/pictures/ImageClips.h"

#include "platform/media/CameraPicker.h"
#include "platform/ui/Control.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class ViewController;

// The bottom panel of look 0: take a photo above, choose from the library below, 100 points tall.
class SelectPhotoPopView : public View {
public:
    static std::shared_ptr<SelectPhotoPopView> create(const Rect& frame);
    using View::View;

    std::shared_ptr<Control> takePhoto;
    std::shared_ptr<Control> selectPhoto;
};

class SelectPhotoPop : public Control,
                       public CameraPickerDelegate,
                       public CropFrameViewDelegate,
                       public VLImageClipsDelegate,
                       public VLAssetsViewControllerDelegate {
public:
    static constexpr double panelHeight = 100;
    static constexpr double slideDuration = 0.3;

    using Opener = std::shared_ptr<ViewController>;
    using Delegate = std::weak_ptr<SelectPhotoPopDelegrate>;

    // The look of `style` (1 unless given), at most `max` library photos, the pixel check off.
    static void showPop(const Opener& screen, Delegate delegate, long long max, int style = 1);
    // Look 1 with those library photos preselected and the pixel check as asked.
    static void showPop(const Opener& screen, Delegate delegate, long long max, const std::vector<std::string>& urls, bool ignorePixel);
    // No look: action 1 the library picker at once, else the camera. A count (when given) is the
    // number of photos the screen already holds; else `urls` are preselected.
    static void showPop(const Opener& screen, Delegate delegate, long long max, int actionType, const std::vector<std::string>& urls,
        bool ignorePixel, std::optional<long long> heldCount = std::nullopt);
    // One photo through a cropper (type 0 the free one, else the fixed window), from a look or at once.
    static void showPopWithCrop(const Opener& screen, Delegate delegate, int style, bool needCrop, int cropType);
    static void showPopForActionWithCrop(const Opener& screen, Delegate delegate, int actionType, bool needCrop, int cropType);
    // Cancels the current pop and forgets it.
    static void dismissPop();
    // Moves the current pop below the screen.
    static void hidePop();
    static std::shared_ptr<SelectPhotoPop> current();

    SelectPhotoPop(const Rect& frame, int style);

    void takephoto();
    void selphoto();
    void popCancel();

    std::shared_ptr<SelectPhotoPopDelegrate> delegrate() const { return m_delegrate.lock(); }
    void setDelegrate(Delegate delegate) { m_delegrate = std::move(delegate); }
    int style() const { return m_style; }
    long long maxNum() const { return m_maxNum; }
    bool ignorePixel() const { return m_ignorePixel; }
    Size maxSize() const { return { m_maxWidth, m_maxHeight }; }
    const std::shared_ptr<SelectPhotoPopView>& panel() const { return m_panel; }
    const std::shared_ptr<VLAssetsViewController>& assetsController() const { return m_assetsController; }
    const std::shared_ptr<CameraPicker>& imgPicker() const { return m_imgPicker; }

    // Camera.
    void didFinishPicking(CameraPicker& picker, const PickerMediaInfo& info) override;
    void didCancel(CameraPicker& picker) override;
    // Croppers.
    void cropImageViewControllerDidFinished(std::shared_ptr<Image> image) override;
    void imageCropper(ImageClips& cropper, std::shared_ptr<Image> didFinished) override;
    void imageCropperDidCancel(ImageClips& cropper) override;
    // Library picker.
    void didSelectAssets(VLAssetsViewController& picker, const std::vector<std::shared_ptr<Asset>>& assets) override;
    void cancelSelect(VLAssetsViewController& picker) override;

    // The JPEG file of a shot: upright, quality 0.5, in the temporary video folder; nothing when the
    // file could not be written whole.
    static std::optional<std::string> writeShot(const std::shared_ptr<Image>& shot);

private:
    static std::shared_ptr<SelectPhotoPop> make(const Opener& screen, Delegate delegate, int style);
    void addView(int style);
    void putInWindow();
    void leaveWindow();
    void openCropper(const std::shared_ptr<Image>& scaled, const std::shared_ptr<Image>& unscaled);
    void deliverImages(const std::vector<std::shared_ptr<Image>>& images, const std::vector<std::shared_ptr<Image>>& originals);

    std::weak_ptr<SelectPhotoPopDelegrate> m_delegrate;
    std::weak_ptr<ViewController> m_controller;
    std::shared_ptr<VLAssetsViewController> m_assetsController;
    std::shared_ptr<CameraPicker> m_imgPicker;
    std::shared_ptr<SelectPhotoPopView> m_panel;
    long long m_maxNum { 1 };
    std::optional<long long> m_curSelectAmount;
    std::vector<std::string> m_selectedAssetUrls;
    double m_maxWidth { 0 };
    double m_maxHeight { 0 };
    bool m_ignorePixel { true };
    bool m_needCrop { false };
    int m_cropType { 0 };
    int m_style { -1 };
};

}
