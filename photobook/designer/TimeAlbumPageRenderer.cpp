#include "photobook/designer/TimeAlbumPageRenderer.h"

#include "core/media/ImageUtils.h"
#include "photobook/designer/TimeAlbumLayout.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"

#include <string_view>

namespace vorlo {

namespace {

// The page's grey, as behind the slots on screen.
const Color pageGrey = Color::rgb(240, 240, 240);

void drawSlot(ImageContext& context, const TimeAlbumPageRenderer::Slot& slot, double pageWidth)
{
    if (!slot.picture || slot.visible.isEmpty() || slot.viewSize.width <= 0 || slot.viewSize.height <= 0)
        return;
    const auto upright = ImageUtils::fixOrientation(slot.picture);
    if (!upright || upright->pixelWidth() <= 0 || upright->pixelHeight() <= 0)
        return;
    const Rect target = TimeAlbumLayout::slotRect(slot.slot, pageWidth);
    if (target.isEmpty())
        return;
    // The image view shows the picture stretched to its bounds: one of its units is s pixels.
    const float s = static_cast<float>(upright->pixelWidth()) / static_cast<float>(slot.viewSize.width);
    const Rect pixels { 0, 0, static_cast<double>(upright->pixelWidth()), static_cast<double>(upright->pixelHeight()) };
    const Rect visible { slot.visible.x() * s, slot.visible.y() * s, slot.visible.width() * s, slot.visible.height() * s };
    // Only the part of the picture inside the shown rectangle is cut out ...
    const Rect cut = visible.intersection(pixels);
    if (cut.isEmpty())
        return;
    // ... and stretched to fill the slot: the whole picture is drawn at the scale that maps the cut
    // onto the slot, clipped to it.
    const double kx = target.width() / cut.width(), ky = target.height() / cut.height();
    const Rect whole { target.x() - cut.x() * kx, target.y() - cut.y() * ky, pixels.width() * kx, pixels.height() * ky };
    context.saveState();
    context.clipToRect(target);
    context.drawImage(*upright, whole);
    context.restoreState();
}

}

std::shared_ptr<Image> TimeAlbumPageRenderer::render(const Page& page)
{
    if (!page.templateImage)
        return nullptr;
    const Size size = page.templateImage->size();
    ImageContext context(size, true, 1);
    if (!context.isValid())
        return nullptr;
    context.fillRect({ 0, 0, size.width, size.height }, pageGrey);
    for (const Slot& slot : page.slots)
        drawSlot(context, slot, size.width);
    context.drawImage(*page.templateImage, { 0, 0, size.width, size.height });
    return context.image();
}

bool TimeAlbumPageRenderer::write(const Page& page, const std::filesystem::path& file)
{
    auto pixels = render(page);
    if (!pixels)
        return false;
    const auto jpeg = pixels->jpegData(jpegQuality);
    pixels.reset();
    return !jpeg.empty() && AtomicFile::write(file, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
}

}
