// ImageClips: the full-screen, portrait-only clipping screen. The user pans and zooms a picture under
// a fixed band as wide as the screen and 0.7 times as high, then takes the part inside the band;
// the picture is given or downloaded from a server path first. The delegate hears the result or
// the cancel and dismisses the screen.
//
//     auto clips = std::make_shared<ImageClips>();
//     clips->setReturnBlock(nullptr, photo, 0.5f);
//     clips->setDelegate(popup);
//     presenter->presentViewController(clips, true);
#pragma once

#include "platform/foundation/HttpClient.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "widgets/pictures/PanZoomView.h"

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class ImageClips;

struct VLImageClipsDelegate {
    virtual ~VLImageClipsDelegate() = default;
    virtual void imageCropper(ImageClips& cropper, std::shared_ptr<Image> didFinished) = 0;
    virtual void imageCropperDidCancel(ImageClips& cropper) = 0;
};

class ImageClips : public ViewController, public PanZoomViewDelegate {
public:
    // Kept, never called; its presence hides img_clip.
    using ReturnBlock = std::function<void(std::shared_ptr<Image>)>;

    static constexpr double bottomBarHeight = 60;
    static constexpr float bandAspect = 0.7f;

    ImageClips();

    void setReturnBlock(ReturnBlock block, std::shared_ptr<Image> image, float control);
    void setReturnBlock(ReturnBlock block, const std::string& imagePath, float control);

    std::shared_ptr<VLImageClipsDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLImageClipsDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<Image>& img_in() const { return m_imgIn; }
    const std::string& imgUrl() const { return m_imgUrl; }
    const ReturnBlock& returnImg() const { return m_returnImg; }
    float clipControl() const { return m_clipControl; }
    Size midsize() const { return m_midsize; }

    // The layout's views (null until the view has loaded).
    const std::shared_ptr<PanZoomView>& scroll() const { return m_scroll; }
    const std::shared_ptr<ImageView>& img() const { return m_img; }
    const std::shared_ptr<Label>& lbl_topShow() const { return m_lblTopShow; }
    const std::shared_ptr<Label>& lbl_midShow() const { return m_lblMidShow; }
    const std::shared_ptr<Label>& lbl_bottomShow() const { return m_lblBottomShow; }
    const std::shared_ptr<ImageView>& img_clip() const { return m_imgClip; }
    const std::shared_ptr<Button>& selectButton() const { return m_selectButton; }
    const std::shared_ptr<Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<View>& loadingView() const { return m_loadingView; }

    // Actions of the select and cancel buttons.
    void clipImage();
    void closeView();

    std::shared_ptr<Image> fixOrientation(const std::shared_ptr<Image>& image) const;

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }

    std::shared_ptr<View> viewForZoomingInScrollView(PanZoomView&) override { return m_img; }
    void scrollViewDidZoom(PanZoomView&) override { }
    void scrollViewDidEndZooming(PanZoomView& scrollView, View* view, double scale) override;

private:
    void initView();
    void startDownload();
    void pictureArrived(std::shared_ptr<Image> image);
    // A, the picture's height when it fills the screen's width, in single precision.
    float filledHeight(float screenWidth) const;
    std::shared_ptr<View> makeLoadingView() const;
    void buildBottomBar(View& root, double width, double height);

    std::shared_ptr<Image> m_imgIn;
    std::string m_imgUrl;
    ReturnBlock m_returnImg;
    float m_clipControl { 0 };
    Size m_midsize;
    std::weak_ptr<VLImageClipsDelegate> m_delegate;

    std::shared_ptr<PanZoomView> m_scroll;
    std::shared_ptr<ImageView> m_img;
    std::shared_ptr<Label> m_lblTopShow;
    std::shared_ptr<Label> m_lblMidShow;
    std::shared_ptr<Label> m_lblBottomShow;
    std::shared_ptr<ImageView> m_imgClip;
    std::shared_ptr<Button> m_selectButton;
    std::shared_ptr<Button> m_cancelButton;
    std::shared_ptr<View> m_loadingView;
    std::unique_ptr<HttpClient> m_downloads;
};

}
