// PhotoView: one zoomable page of the photo browser. It shows a BrowserPhoto, loads its picture
// through the image cache with a progress ring, fits it to the page width, zooms on a double tap,
// turns it by quarter turns and closes on a single tap (after 0.2 s, unless a second tap came).
// PhotoLoadingView is the page's ring and failure label.
//
//     auto page = std::make_shared<PhotoView>(Rect { 10, 0, 355, 667 });
//     page->setPhotoViewDelegate(browser);
//     page->setPhoto(photo);
#pragma once

#include "core/requests/BrowserPhoto.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <string>

namespace vorlo {

class GestureRecognizer;
class Image;
class ImageView;
class Label;
class PhotoProgressView;
class PhotoView;

struct PhotoViewDelegate {
    virtual ~PhotoViewDelegate() = default;
    virtual void photoViewImageFinishLoad(PhotoView& /*photoView*/) { }
    virtual void photoViewSingleTap(PhotoView& /*photoView*/) { }
    virtual void photoViewDidEndZoom(PhotoView& /*photoView*/) { }
};

class PhotoLoadingView : public View {
public:
    static constexpr double ringSide = 60;

    explicit PhotoLoadingView(const Rect& frame = {});

    void showLoading();
    void showFailure();
    float progress() const { return m_progress; }
    void setProgress(float progress);
    // Whatever frame is asked for, the loading view covers the main screen.
    void setFrame(const Rect& frame);

    const std::shared_ptr<Label>& failureLabel() const { return m_failureLabel; }
    const std::shared_ptr<PhotoProgressView>& progressView() const { return m_progressView; }

private:
    std::shared_ptr<Label> m_failureLabel;
    std::shared_ptr<PhotoProgressView> m_progressView;
    float m_progress { 0 };
};

class PhotoView : public ScrollView, public ScrollViewDelegate {
public:
    static constexpr double maximumZoom = 1.5;
    static constexpr double singleTapDelay = 0.2;
    static constexpr double hideDuration = 0.25;

    // Builds the page; call setUp once it is owned by a shared pointer (create does both).
    static std::shared_ptr<PhotoView> create(const Rect& frame);
    explicit PhotoView(const Rect& frame);
    ~PhotoView() override;

    const BrowserPhoto* photo() const { return m_hasPhoto ? &m_photo : nullptr; }
    // Stores the photo and shows it, starting over on a recycled page.
    void setPhoto(const BrowserPhoto& photo);
    std::shared_ptr<PhotoViewDelegate> photoViewDelegate() const { return m_delegate.lock(); }
    void setPhotoViewDelegate(std::weak_ptr<PhotoViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Turns the shown picture a quarter clockwise (a mirrored one first becomes upright).
    void rotateWithAngle();
    void handleSingleTap(GestureRecognizer* recognizer);
    void handleDoubleTap(GestureRecognizer* recognizer);

    bool doubleTap() const { return m_doubleTap; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<PhotoLoadingView>& photoLoadingView() const { return m_photoLoadingView; }
    const std::shared_ptr<GestureRecognizer>& singleTapRecognizer() const { return m_singleTap; }
    const std::shared_ptr<GestureRecognizer>& doubleTapRecognizer() const { return m_doubleTapRecognizer; }

    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override;

    // Prefetch into the image cache, with no progress and nothing to do on completion.
    static void downloadWithURL(const std::string& url);

    // The orientation one quarter turn clockwise from `orientation`; mirrored ones become Up.
    static int turnedOrientation(int orientation);

private:
    void setUp();
    void showImage();
    void photoStartLoad();
    void photoDidFinishLoadWithImage(std::shared_ptr<Image> image);
    void adjustFrame();
    void hide();
    void startLoad(std::shared_ptr<Image> placeholder, bool withProgress);

    BrowserPhoto m_photo;
    bool m_hasPhoto { false };
    bool m_doubleTap { false };
    unsigned m_load { 0 };
    std::weak_ptr<PhotoViewDelegate> m_delegate;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<PhotoLoadingView> m_photoLoadingView;
    std::shared_ptr<GestureRecognizer> m_singleTap;
    std::shared_ptr<GestureRecognizer> m_doubleTapRecognizer;
};

}
