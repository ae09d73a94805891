// ImageView: shows an image (or its highlighted image), or plays a list of images as frames over
// the animation duration on the run loop's clock.
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/ui/View.h"

#include <functional>
#include <string>

namespace vorlo {

class Image;

class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image)
    {
        m_image = std::move(image);
        setNeedsDisplay();
    }
    const std::shared_ptr<Image>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<Image> image) { m_highlightedImage = std::move(image); }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    // Drawn darkened, as a pressed button's picture.
    bool isDimmed() const { return m_dimmed; }
    void setDimmed(bool dimmed);

    const std::vector<std::shared_ptr<Image>>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images) { m_animationImages = std::move(images); }
    // Seconds for one cycle of every frame; 0 means a thirtieth of a second per frame.
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    // 0 repeats for ever.
    int animationRepeatCount() const { return m_animationRepeatCount; }
    void setAnimationRepeatCount(int count) { m_animationRepeatCount = count; }
    void startAnimating();
    void stopAnimating() { m_animating = false; }
    // True from startAnimating until stopAnimating or the last repeat has played.
    bool isAnimating() const;
    // The frame showing now, or nothing when no frame animation plays.
    std::optional<std::size_t> currentAnimationFrame() const;

    // What is showing now: the current frame, the highlighted image or the image.
    std::shared_ptr<Image> displayedImage() const;
    std::shared_ptr<Image> debugImage() const override { return displayedImage(); }
    // Shows `placeholder` now and the URL's picture when it has loaded (ImageLoader); a later call
    // (a reused cell) wins over a load still under way. The completion gets the picture or null.
    void setImageWithURL(const std::string& url, std::shared_ptr<Image> placeholder = nullptr,
        std::function<void(std::shared_ptr<Image>)> completion = {});
    const std::string& imageUrl() const { return m_imageUrl; }
    // Ends the load under way: its picture is not shown and its completion does not run.
    void cancelImageLoad();
    // True from setImageWithURL until its picture (or the failure) has come back.
    bool isLoadingImage() const { return m_loadingImage; }

    // The image's size in points; zero without an image.
    Size sizeThatFits(const Size& size) const override;
    // Where the picture is drawn (bounds coordinates) in place of the content mode's placement, as a
    // button places its image at its own size beside its title.
    const std::optional<Rect>& drawnImageRect() const { return m_drawnImageRect; }
    void setDrawnImageRect(std::optional<Rect> rect) { m_drawnImageRect = rect; }
    // The displayed image, placed by the content mode (or the drawn rect) and clipped to the bounds.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

private:
    double cycleDuration() const;

    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_highlightedImage;
    bool m_highlighted { false };
    bool m_dimmed { false };
    std::vector<std::shared_ptr<Image>> m_animationImages;
    double m_animationDuration { 0 };
    int m_animationRepeatCount { 0 };
    bool m_animating { false };
    Duration m_animationStart { 0 };
    std::string m_imageUrl;
    std::optional<Rect> m_drawnImageRect;
    unsigned m_imageLoad { 0 };
    bool m_loadingImage { false };
};

}
