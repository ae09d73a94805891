#include "photobook/designer/TimeAlbumPageRenderer.h"

#include "photobook/designer/TimeAlbumLayout.h"
#include "widgets/ImageUtils.h"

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
    if (!upright)
        return;
    const Rect target = TimeAlbumLayout::slotRect(slot.slot, pageWidth);
    if (target.isEmpty())
        return;
    // One unit of the image view becomes k page pixels, on both axes: the slot's own scale.
    const double k = target.width() / slot.visible.width();
    const Rect shown = slot.visible.intersection({ 0, 0, slot.viewSize.width, slot.viewSize.height });
    if (shown.isEmpty())
        return;
    // Only the cut-out reaches the page: the part of the picture the slot showed, in the part of the
    // slot it covered; the rest of the slot keeps the page's grey.
    const Rect covered { target.x() + (shown.x() - slot.visible.x()) * k, target.y() + (shown.y() - slot.visible.y()) * k, shown.width() * k,
        shown.height() * k };
    const Rect whole { target.x() - slot.visible.x() * k, target.y() - slot.visible.y() * k, slot.viewSize.width * k, slot.viewSize.height * k };
    context.saveState();
    context.clipToRect(covered.intersection(target));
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
