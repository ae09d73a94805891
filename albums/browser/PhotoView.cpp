/*
 * Takes one picture page from its placeholder to the tap that closes it. setPhoto stores the photo
 * and showImage picks the way in: on a first show a picture goes up at once and adjustFrame then
 * goes on to photoStartLoad, otherwise photoStartLoad runs directly. A page's own loads, quiet or
 * with a ring, go through startLoad, and their answers end in adjustFrame, which lays the image
 * view out from the picture's size. The counter m_load ties callbacks to the latest load. Pages
 * must come from create, because the subviews exist only after setUp.
 */
#include "albums/browser/PhotoView.h"

#include "albums/browser/PhotoProgressView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

// Compares the last three characters, case included: "a/b.gif" matches, "a/b.GIF" and
// "a/b.gif?s=1" do not. The length test comes first because size() - 3 would wrap around on a
// shorter string.
bool endsWithGif(const std::string& url) { return url.size() >= 3 && url.compare(url.size() - 3, 3, "gif") == 0; }

}

PhotoLoadingView::PhotoLoadingView(const Rect& frame)
    : View(frame)
{
    // The base constructor has stored the requested frame; this call replaces it with the screen's
    // bounds, so even the default empty frame gives a full-size view.
    setFrame(frame);
}

void PhotoLoadingView::setFrame(const Rect&) { View::setFrame(Screen::main().bounds()); }

void PhotoLoadingView::showLoading()
{
    if (m_failureLabel)
        m_failureLabel->removeFromSuperview();
    // The ring is made on the first use and kept for later loads. Its place comes from the bounds
    // at that moment: on a 375 by 667 screen it sits at (157.5, 303.5).
    if (!m_progressView) {
        const Size size = bounds().size;
        m_progressView = std::make_shared<PhotoProgressView>(
            Rect { (size.width - ringSide) / 2, (size.height - ringSide) / 2, ringSide, ringSide });
    }
    // A reused ring still holds the value of its last load, so it goes back to almost nothing
    // before it is shown again.
    m_progressView->setProgress(0.0001f);
    addSubview(m_progressView);
}

void PhotoLoadingView::setProgress(float progress)
{
    m_progress = progress;
    if (!m_progressView)
        return;
    m_progressView->setProgress(progress);
    // A full ring comes off by itself, while the loading view around it stays until the page
    // removes it.
    if (progress >= 1)
        m_progressView->removeFromSuperview();
}

void PhotoLoadingView::showFailure()
{
    // Ring and label replace each other: showLoading takes the label off in the same way.
    if (m_progressView)
        m_progressView->removeFromSuperview();
    if (!m_failureLabel) {
        const Size size = bounds().size;
        m_failureLabel = std::make_shared<Label>(Rect { 0, (size.height - 44) / 2, size.width, 44 });
        m_failureLabel->setTextAlignment(TextAlignment::Center);
        m_failureLabel->setFont(Font::boldSystemFont(20));
        m_failureLabel->setTextColor(Color::whiteColor());
        m_failureLabel->setBackgroundColor(Color::clear());
        m_failureLabel->setText("图片加载失败");
    }
    addSubview(m_failureLabel);
}

std::shared_ptr<PhotoView> PhotoView::create(const Rect& frame)
{
    auto page = std::make_shared<PhotoView>(frame);
    // setUp calls shared_from_this, which works only once a shared_ptr owns the page, so this
    // cannot move into the constructor.
    page->setUp();
    return page;
}

PhotoView::PhotoView(const Rect& frame)
    : ScrollView(frame)
{
}

PhotoView::~PhotoView() { ++m_load; }

void PhotoView::setUp()
{
    setClipsToBounds(true);
    m_imageView = std::make_shared<ImageView>();
    m_imageView->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(m_imageView);
    m_photoLoadingView = std::make_shared<PhotoLoadingView>();
    setBackgroundColor(Color::clear());
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The page is its own scroll delegate, which is how viewForZoomingInScrollView gets to name
    // the image view as the part that zooms.
    setDelegate(std::dynamic_pointer_cast<ScrollViewDelegate>(shared_from_this()));

    // The page keeps both recognizers as members. A strong pointer in their handlers would close a
    // cycle and the page would never be freed.
    std::weak_ptr<PhotoView> weak = std::static_pointer_cast<PhotoView>(shared_from_this());
    auto single = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& g) {
        if (auto self = weak.lock())
            self->handleSingleTap(&g);
    });
    single->setNumberOfTapsRequired(1);
    auto twice = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& g) {
        if (auto self = weak.lock())
            self->handleDoubleTap(&g);
    });
    twice->setNumberOfTapsRequired(2);
    // Nothing here makes the single tap wait for the double one; handleSingleTap and hide sort the
    // two out with a delay and a flag.
    addGestureRecognizer(single);
    addGestureRecognizer(twice);
    m_singleTap = single;
    m_doubleTapRecognizer = twice;
}

void PhotoView::setPhoto(const BrowserPhoto& photo)
{
    m_photo = photo;
    m_hasPhoto = true;
    showImage();
}

void PhotoView::showImage()
{
    if (m_photo.firstShow) {
        // A local picture without a placeholder shows itself.
        m_imageView->setImage(m_photo.placeholder ? m_photo.placeholder : m_photo.image);
        // This quiet load matters most when there is no picture to measure yet: adjustFrame then
        // returns early and firstShow stays set until the load delivers an image. If adjustFrame
        // does find a picture, it goes on to photoStartLoad at once, and a load started there
        // outdates this one.
        if (!endsWithGif(m_photo.url) && !m_photo.url.empty())
            startLoad(m_photo.placeholder, false);
    } else {
        photoStartLoad();
    }
    adjustFrame();
}

void PhotoView::startLoad(std::shared_ptr<Image> placeholder, bool withProgress)
{
    // Each call takes a new number, and callbacks with an older one drop out. If load 4 is still
    // running when load 5 starts, the answer to 4 finds m_load at 5 and changes nothing.
    const unsigned load = ++m_load;
    if (placeholder || !withProgress)
        m_imageView->setImage(placeholder ? placeholder : m_imageView->image());
    std::weak_ptr<PhotoView> weak = std::static_pointer_cast<PhotoView>(shared_from_this());
    auto completion = [weak, load, withProgress](std::shared_ptr<Image> image, ImageLoader::Source) {
        auto self = weak.lock();
        if (!self || self->m_load != load)
            return;
        // A load with progress reports failure to the user through photoDidFinishLoadWithImage; a
        // quiet one that fails just keeps the picture already shown.
        if (withProgress) {
            self->photoDidFinishLoadWithImage(image);
            return;
        }
        if (image) {
            self->m_imageView->setImage(image);
            self->m_photo.image = image;
        }
        self->adjustFrame();
    };
    ImageLoader::Progress progress;
    if (withProgress) {
        progress = [weak, load](std::uint64_t received, std::uint64_t expected) {
            auto self = weak.lock();
            // A zero total would divide by zero, and with nothing received the ring keeps its
            // starting sliver. 512 of 2048 bytes gives 0.25.
            if (!self || self->m_load != load || received == 0 || expected == 0)
                return;
            self->m_photoLoadingView->setProgress(static_cast<float>(double(received) / double(expected)));
        };
    }
    ImageLoader::shared().load(m_photo.url, completion, progress);
}

void PhotoView::photoStartLoad()
{
    // With the picture at hand there is no ring and no request: the finish step runs at once,
    // inside this call.
    if (m_photo.image) {
        setScrollEnabled(true);
        m_imageView->setImage(m_photo.image);
        photoDidFinishLoadWithImage(m_photo.image);
        return;
    }
    // Scrolling stays off until photoDidFinishLoadWithImage receives an image.
    setScrollEnabled(false);
    m_photoLoadingView->showLoading();
    addSubview(m_photoLoadingView);
    // The source view is held weakly and may be gone or of another type. Both give null, and
    // startLoad then leaves the current picture in place.
    auto source = std::dynamic_pointer_cast<ImageView>(m_photo.srcImageView.lock());
    startLoad(source ? source->image() : nullptr, true);
}

void PhotoView::photoDidFinishLoadWithImage(std::shared_ptr<Image> image)
{
    if (image) {
        setScrollEnabled(true);
        m_photo.image = image;
        m_imageView->setImage(image);
        m_photoLoadingView->removeFromSuperview();
        if (auto delegate = m_delegate.lock())
            delegate->photoViewImageFinishLoad(*this);
    } else {
        // The loading view may have been taken off meanwhile, for example by hide, so it is added
        // again before the label is shown.
        addSubview(m_photoLoadingView);
        m_photoLoadingView->showFailure();
    }
    adjustFrame();
}

void PhotoView::adjustFrame()
{
    auto image = m_imageView->image();
    if (!image)
        return;
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    const Size size = image->size();
    if (size.width <= 0 || size.height <= 0)
        return;
    const double minScale = std::min(W / size.width, 1.0);
    setMaximumZoomScale(maximumZoom);
    setMinimumZoomScale(minScale);
    setZoomScale(minScale);
    const double fitted = W * size.height / size.width;
    setContentSize({ 0, fitted });
    // A picture taller than the page starts at the top and scrolls; a shorter one is centred.
    const double y = fitted < H ? std::floor(static_cast<float>((H - fitted) / 2)) : 0;
    // The frame of the zoomed view: its bounds are the frame's size at the current zoom.
    const double zoom = zoomScale() > 0 ? zoomScale() : 1;
    m_imageView->setBounds({ 0, 0, W / zoom, fitted / zoom });
    m_imageView->setCenter({ W / 2, y + fitted / 2 });
    if (m_photo.firstShow) {
        // The flag must be cleared before the call: with an image at hand photoStartLoad comes
        // straight back here, and a set flag would recurse without end.
        m_photo.firstShow = false;
        photoStartLoad();
    }
}

void PhotoView::downloadWithURL(const std::string& url)
{
    if (!url.empty())
        ImageLoader::shared().load(url, {});
}

int PhotoView::turnedOrientation(int orientation)
{
    switch (static_cast<ImageOrientation>(orientation)) {
    case ImageOrientation::Up: return static_cast<int>(ImageOrientation::Right);
    case ImageOrientation::Right: return static_cast<int>(ImageOrientation::Down);
    case ImageOrientation::Down: return static_cast<int>(ImageOrientation::Left);
    case ImageOrientation::Left: return static_cast<int>(ImageOrientation::Up);
    default: return static_cast<int>(ImageOrientation::Up);
    }
}

void PhotoView::rotateWithAngle()
{
    auto image = m_imageView->image();
    if (!image)
        return;
    // The same surface is handed on with a new orientation value. m_photo.image is left alone, so
    // the turn lives only in the image view.
    auto turned = Image::withSurface(image->surface(), 1, static_cast<ImageOrientation>(turnedOrientation(static_cast<int>(image->orientation()))));
    m_imageView->setImage(turned);
    adjustFrame();
}

void PhotoView::handleSingleTap(GestureRecognizer*)
{
    // Clears the mark of an earlier double tap, which would otherwise stop hide. If a second tap
    // lands within the delay, handleDoubleTap sets the flag again and the posted hide returns
    // without closing.
    m_doubleTap = false;
    std::weak_ptr<PhotoView> weak = std::static_pointer_cast<PhotoView>(shared_from_this());
    RunLoop::main().postDelayed(seconds(singleTapDelay), [weak] {
        if (auto self = weak.lock())
            self->hide();
    });
}

void PhotoView::handleDoubleTap(GestureRecognizer* recognizer)
{
    m_doubleTap = true;
    // Below the maximum the page zooms in around the touched point, or its centre without a
    // recognizer. At the maximum it returns to the fitted scale set by adjustFrame.
    if (zoomScale() < maximumZoomScale()) {
        const Point touch = recognizer ? recognizer->locationInView(this) : bounds().center();
        zoomToRect({ touch.x, touch.y, 1, 1 }, true);
    } else {
        setZoomScale(minimumZoomScale(), true);
    }
}

void PhotoView::hide()
{
    if (m_doubleTap)
        return;
    m_photoLoadingView->removeFromSuperview();
    setContentOffset({ 0, 0 });
    std::weak_ptr<PhotoView> weak = std::static_pointer_cast<PhotoView>(shared_from_this());
    // The delegate's single-tap call runs inside the animation block, so view changes it makes
    // there belong to the animation; photoViewDidEndZoom follows from the completion handler.
    View::animate(hideDuration, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // A picture with animation frames is replaced by its first frame for the closing
        // animation.
        if (!self->m_imageView->animationImages().empty())
            self->m_imageView->setImage(self->m_imageView->animationImages().front());
        if (auto delegate = self->m_delegate.lock())
            delegate->photoViewSingleTap(*self);
    }, [weak](bool) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->photoViewDidEndZoom(*self);
    });
}

std::shared_ptr<View> PhotoView::viewForZoomingInScrollView(ScrollView&) { return m_imageView; }

}
