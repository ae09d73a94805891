/*
 * Drives one reused image view through three states: collapsed to height 0 for a row without a
 * path, the held picture when its URL matches, or a 200 by 150 placeholder while a load runs. Each
 * show moves the shared generation on, and a completion that finds another number there drops its
 * image. The completion stores the scaled picture but leaves both frames alone, so the caller's
 * callback has to call place.
 */
#include "widgets/cells/RowPicture.h"

#include "core/StringUtil.h"
#include "core/media/ImageUtils.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"

namespace vorlo {

namespace {

constexpr Size kRowPicturePlaceholder { 200, 150 };

}

RowPicture::RowPicture(double x, double maxWidth, double frameExtraHeight)
    : m_picture(std::make_shared<ImageView>(Rect { x, 0, kRowPicturePlaceholder.width, kRowPicturePlaceholder.height }))
    , m_frame(std::make_shared<View>(Rect { x - 2, 0, kRowPicturePlaceholder.width + 4, kRowPicturePlaceholder.height + frameExtraHeight }))
    , m_maxWidth(maxWidth)
    , m_frameExtraHeight(frameExtraHeight)
    , m_generation(std::make_shared<unsigned>(0))
{
    m_picture->setContentMode(ContentMode::ScaleAspectFill);
    m_picture->setClipsToBounds(true);
    m_frame->layer()->setBorderWidth(1);
    m_frame->layer()->setBorderColor(UITool::mainGrayColor());
}

double RowPicture::height() const { return m_picture->frame().height(); }

void RowPicture::place(double top, const std::shared_ptr<Image>& image)
{
    const Size size = image->size();
    m_picture->setFrame({ m_picture->frame().x(), top, size.width, size.height });
    m_frame->setFrame({ m_picture->frame().x() - 2, top - 2, size.width + 4, size.height + m_frameExtraHeight });
}

bool RowPicture::show(const Json& path, double top, Loaded loaded)
{
    // Counted before the null check, so that a row without a picture also outdates a load still
    // running for the row before it.
    const unsigned generation = ++*m_generation;
    if (StringUtil::checkIfNull(path)) {
        m_picture->setFrame({ m_picture->frame().x(), top, m_picture->frame().width(), 0 });
        m_frame->setHidden(true);
        return true;
    }
    m_frame->setHidden(false);
    const std::string url = UserInfo::getImgUrl(path);
    // The held image is already scaled, so place can take its size as it is. m_loaded keeps a
    // placeholder from passing for the row's picture.
    if (m_loaded && m_picture->image() && m_picture->imageUrl() == url && !m_picture->isLoadingImage()) {
        place(top, m_picture->image());
        return true;
    }
    m_loaded = false;
    m_picture->setFrame({ m_picture->frame().x(), top, kRowPicturePlaceholder.width, kRowPicturePlaceholder.height });
    m_frame->setFrame(m_picture->frame());
    std::weak_ptr<unsigned> current = m_generation;
    std::weak_ptr<ImageView> view = m_picture;
    const double maxWidth = m_maxWidth;
    m_picture->setImageWithURL(url, Image::imageNamed("default-dym-image"), [this, current, generation, view, maxWidth, loaded](std::shared_ptr<Image> image) {
        // The generation lives as long as this object: a completion for a gone row or cell stops here.
        auto alive = current.lock();
        auto picture = view.lock();
        if (!alive || !picture || *alive != generation || !image)
            return;
        const Size size = image->size();
        // A square counts as tall. The cast makes the halving an integer division: with maxWidth
        // 301 a tall picture gets 150, a wide one 301.
        auto scaled = ImageUtils::scaleImageWithMaxWidth(image, size.height >= size.width ? double(static_cast<int>(maxWidth) / 2) : maxWidth);
        picture->setImage(scaled);
        m_loaded = true;
        if (loaded)
            loaded(scaled);
    });
    return false;
}

}
