/*
 * Works out which picture to show at this moment, draws it, and fills the still image from a URL.
 * Animation frames are computed from the clock whenever they are asked for, so isAnimating and
 * currentAnimationFrame both depend on the start time that startAnimating records. A load counter
 * ties each result from the loader to the request that began it.
 */
#include "platform/ui/ImageView.h"

#include "platform/media/Image.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/ImageLoader.h"

#include <cmath>

namespace vorlo {

ImageView::ImageView(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<Image> image)
    : ImageView(Rect {})
{
    m_image = std::move(image);
}

double ImageView::cycleDuration() const
{
    if (m_animationDuration > 0)
        return m_animationDuration;
    return static_cast<double>(m_animationImages.size()) / 30.0;
}

void ImageView::startAnimating()
{
    if (m_animationImages.empty())
        return;
    m_animating = true;
    m_animationStart = Clock::current().now();
}

bool ImageView::isAnimating() const
{
    if (!m_animating || m_animationImages.empty())
        return false;
    if (m_animationRepeatCount == 0)
        return true;
    double elapsed = toSeconds(Clock::current().now() - m_animationStart);
    // With 15 images and no duration set, a cycle lasts 0.5 s, so a repeat count of 3 ends the
    // animation after 1.5 s. Elapsed time alone ends it; m_animating stays true.
    return elapsed < cycleDuration() * m_animationRepeatCount;
}

std::optional<std::size_t> ImageView::currentAnimationFrame() const
{
    if (!isAnimating())
        return std::nullopt;
    double cycle = cycleDuration();
    double elapsed = toSeconds(Clock::current().now() - m_animationStart);
    double phase = cycle > 0 ? std::fmod(elapsed, cycle) / cycle : 0;
    auto index = static_cast<std::size_t>(phase * static_cast<double>(m_animationImages.size()));
    // With 4 images and a 2 s cycle, 2.5 s elapsed leaves 0.5 s, a phase of 0.25 and index 1. The
    // cap guards against rounding up to the list's size, and isAnimating has already ruled out an
    // empty list.
    return std::min(index, m_animationImages.size() - 1);
}

std::shared_ptr<Image> ImageView::displayedImage() const
{
    if (auto frame = currentAnimationFrame())
        return m_animationImages[*frame];
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    return m_image;
}

void ImageView::setDimmed(bool dimmed)
{
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    setNeedsDisplay();
}

void ImageView::drawRect(cairo_t* cr, const Rect& rect) const
{
    auto image = displayedImage();
    if (!image)
        return;
    auto draw = [&] {
        if (m_drawnImageRect)
            image->drawInRect(cr, *m_drawnImageRect);
        else
            Drawing::drawImage(cr, *image, rect, contentMode());
    };
    m_dimmed ? Drawing::drawDarkened(cr, draw) : draw();
}

Size ImageView::sizeThatFits(const Size&) const
{
    return m_image ? m_image->size() : Size {};
}

void ImageView::setImageWithURL(const std::string& url, std::shared_ptr<Image> placeholder,
    std::function<void(std::shared_ptr<Image>)> completion)
{
    m_imageUrl = url;
    unsigned load = ++m_imageLoad;
    m_image = std::move(placeholder);
    m_loadingImage = true;
    std::weak_ptr<View> weak = weak_from_this();
    ImageLoader::shared().load(url, [weak, load, completion = std::move(completion)](std::shared_ptr<Image> image, ImageLoader::Source) {
        auto self = std::static_pointer_cast<ImageView>(weak.lock());
        // A newer request or a cancel has changed the counter, so this result is dropped and its
        // completion does not run.
        if (!self || self->m_imageLoad != load)
            return;
        self->m_loadingImage = false;
        // A failed load leaves the placeholder in place, yet the completion below still runs with
        // null.
        if (image)
            self->m_image = image;
        if (completion)
            completion(image);
    });
}

void ImageView::cancelImageLoad()
{
    // Changing the counter is what cancels: the loader is not told, but its callback no longer
    // matches.
    ++m_imageLoad;
    m_loadingImage = false;
    m_imageUrl.clear();
}

}
