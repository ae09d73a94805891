/*
 * Shows one photo at a time from a weakly held data source. The count is refreshed by reloadData,
 * and each change of count or index goes through showCurrent, which also works before the view is
 * loaded by updating only m_photo.
 */
#include "platform/ui/PhotoBrowserController.h"

#include "platform/ui/ImageView.h"

#include <algorithm>

namespace vorlo {

PhotoBrowserController::PhotoBrowserController(std::weak_ptr<PhotoBrowserDataSource> dataSource)
    : m_dataSource(std::move(dataSource))
{
}

void PhotoBrowserController::viewDidLoad()
{
    view()->setBackgroundColor(Color::black());
    m_imageView = std::make_shared<ImageView>(view()->bounds());
    m_imageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // zoomPhotosToFill is read here only, so it must be set before the view loads.
    m_imageView->setContentMode(zoomPhotosToFill ? ContentMode::ScaleAspectFill : ContentMode::ScaleAspectFit);
    // A photo scaled to fill can be larger than the view, and clipping cuts off the excess.
    m_imageView->setClipsToBounds(true);
    view()->addSubview(m_imageView);
    showCurrent();
}

void PhotoBrowserController::reloadData()
{
    auto source = m_dataSource.lock();
    m_count = source ? source->numberOfPhotosInPhotoBrowser() : 0;
    showCurrent();
}

void PhotoBrowserController::setCurrentPhotoIndex(std::size_t index)
{
    m_current = index;
    showCurrent();
}

void PhotoBrowserController::showCurrent()
{
    auto source = m_dataSource.lock();
    // With 5 photos, index 7 becomes 4. With none the index is kept, so one chosen before
    // reloadData still applies afterwards.
    if (m_count > 0)
        m_current = std::min(m_current, m_count - 1);
    m_photo = source && m_count > 0 ? source->photoAtIndex(m_current) : std::nullopt;
    if (!m_imageView)
        return;
    // A missing photo clears the view, so the previous one doesn't linger; an image already at
    // hand is preferred to its URL.
    if (!m_photo) {
        m_imageView->setImage(nullptr);
    } else if (m_photo->image) {
        m_imageView->setImage(m_photo->image);
    } else {
        m_imageView->setImageWithURL(m_photo->url);
    }
}

}
