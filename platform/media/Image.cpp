/*
 * Turns encoded bytes, files or colours into images and draws or encodes them again. Decoding
 * paths meet in decodeAny and then withSurface, where a failed decode becomes a null image.
 * Variants copy the small Image object and share its surface. Encoding and drawing first pass
 * through uprightSurface, so the stored orientation is applied there, and drawing then splits a
 * resizable image into nine cells for drawCell.
 */
#include "platform/media/Image.h"
#include "platform/foundation/FileBytes.h"

#include "platform/media/ExifOrientation.h"
#include "platform/media/ImageHeader.h"
#include "platform/media/ImageResources.h"
#include "platform/media/JpegCodec.h"
#include "platform/media/PngCodec.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace vorlo {

namespace {

double scaleFromFileName(const std::filesystem::path& path)
{
    std::string stem = path.stem().string();
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0)
        return 3;
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0)
        return 2;
    return 1;
}

SurfacePtr decodeAny(std::span<const std::uint8_t> data, Size fitPixels)
{
    // A header that declares more pixels than a surface may hold is refused before any decoding.
    int declaredW = 0, declaredH = 0;
    // The product is taken in 64 bits, as 100,000 × 100,000 would overflow an int and could slip
    // under the limit.
    if (ImageHeader::size(data, declaredW, declaredH) && std::int64_t(declaredW) * declaredH > maxSurfacePixels)
        return nullptr;
    switch (ImageHeader::format(data)) {
    case ImageHeader::Format::Jpeg: return JpegCodec::decode(data, fitPixels);
    case ImageHeader::Format::Png: return PngCodec::decode(data, fitPixels);
    // A GIF is recognised but not decoded; it ends as null, like unknown data.
    case ImageHeader::Format::Gif:
    case ImageHeader::Format::Unknown: break;
    }
    return nullptr;
}

}

Image::Image(SurfacePtr surface, double scale, ImageOrientation orientation)
    : m_surface(std::move(surface))
    , m_scale(scale > 0 ? scale : 1)
    , m_orientation(orientation)
{
}

std::shared_ptr<Image> Image::withSurface(SurfacePtr surface, double scale, ImageOrientation orientation)
{
    // Pixel access here reads whole 32-bit words, so a surface in another format is refused.
    if (!surface || cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    return std::make_shared<Image>(std::move(surface), scale, orientation);
}

std::shared_ptr<Image> Image::fromData(std::span<const std::uint8_t> data, double scale)
{
    return withSurface(decodeAny(data, {}), scale);
}

std::shared_ptr<Image> Image::fromDataFitting(std::span<const std::uint8_t> data, Size fitPixels, double scale)
{
    return withSurface(decodeAny(data, fitPixels), scale);
}

std::shared_ptr<Image> Image::contentsOfFile(const std::filesystem::path& path)
{
    std::vector<std::uint8_t> bytes = readFileBytes(path);
    return fromData(bytes, scaleFromFileName(path));
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name, double preferredScale)
{
    return ImageResources::load(name, preferredScale);
}

std::shared_ptr<Image> Image::imageWithColor(const Color& color)
{
    SurfacePtr surface = makeSurface(1, 1);
    auto* pixel = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface.get()));
    // Clamps before scaling, so 1.5 gives 255 instead of wrapping; 0.5 gives 128.
    auto c8 = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    *pixel = premultiply({ c8(color.red), c8(color.green), c8(color.blue), c8(color.alpha) });
    cairo_surface_mark_dirty(surface.get());
    return withSurface(surface, 1);
}

int Image::pixelWidth() const { return m_surface ? cairo_image_surface_get_width(m_surface.get()) : 0; }
int Image::pixelHeight() const { return m_surface ? cairo_image_surface_get_height(m_surface.get()) : 0; }

Size Image::size() const
{
    // The stored bitmap is measured first and the axes swapped after: 200 × 100 pixels at scale 2,
    // turned Right, are 50 × 100 points.
    double w = pixelWidth() / m_scale, h = pixelHeight() / m_scale;
    return swapsAxes(m_orientation) ? Size { h, w } : Size { w, h };
}

Rgba Image::pixelAt(int x, int y) const
{
    // Covers an image without a surface too, since its width and height are 0.
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return {};
    cairo_surface_flush(m_surface.get());
    const auto* row = cairo_image_surface_get_data(m_surface.get()) + std::size_t(y) * cairo_image_surface_get_stride(m_surface.get());
    return unpremultiply(reinterpret_cast<const std::uint32_t*>(row)[x]);
}

std::shared_ptr<Image> Image::resizableImage(const EdgeInsets& capInsets, ImageResizingMode mode) const
{
    auto copy = std::make_shared<Image>(*this);
    copy->m_capInsets = capInsets;
    copy->m_resizingMode = mode;
    return copy;
}

std::shared_ptr<Image> Image::stretchableImage(double leftCapWidth, double topCapHeight) const
{
    Size s = size();
    // The far caps are what remains after the near cap and one point of middle: a left cap of 10
    // on a width of 21 gives a right cap of 10. A cap of 0 leaves that axis without caps, so all
    // of it stretches.
    EdgeInsets caps { topCapHeight, leftCapWidth, topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0,
        leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0 };
    return resizableImage(caps, ImageResizingMode::Stretch);
}

std::shared_ptr<Image> Image::withOrientation(ImageOrientation orientation) const
{
    auto copy = std::make_shared<Image>(*this);
    copy->m_orientation = orientation;
    return copy;
}

SurfacePtr Image::uprightSurface() const { return ExifOrientation::apply(m_surface, m_orientation); }

std::shared_ptr<Image> Image::upright() const
{
    auto copy = std::make_shared<Image>(*this);
    copy->m_surface = uprightSurface();
    // Reset together with the pixels; keeping the old orientation would turn the picture a second
    // time when drawn.
    copy->m_orientation = ImageOrientation::Up;
    return copy->m_surface ? copy : nullptr;
}

std::vector<std::uint8_t> Image::jpegData(double quality) const { return JpegCodec::encode(uprightSurface(), quality); }

std::vector<std::uint8_t> Image::pngData() const { return PngCodec::encode(uprightSurface()); }

void Image::drawCell(cairo_t* cr, cairo_surface_t* upright, const Rect& source, const Rect& target, bool tile, double alpha) const
{
    // Caps of zero give empty cells, which are skipped here before the division by the source
    // size.
    if (source.isEmpty() || target.isEmpty())
        return;
    cairo_save(cr);
    // The clip bounds the paint below, which would otherwise cover the whole context; the save and
    // restore keep the clip and transform from reaching the next cell.
    cairo_rectangle(cr, target.x(), target.y(), target.width(), target.height());
    cairo_clip(cr);
    // Source pixels -> points: one pixel is 1/scale points; a stretched cell is scaled to fill.
    double sx = tile ? 1 / m_scale : target.width() / source.width();
    double sy = tile ? 1 / m_scale : target.height() / source.height();
    // A view into the upright bitmap, not a copy of its pixels.
    SurfacePtr piece = adoptSurface(cairo_surface_create_for_rectangle(upright, source.x(), source.y(), source.width(), source.height()));
    if (tile && piece) {
        // Repeating needs a surface of its own: a sub-surface repeats its parent.
        SurfacePtr own = makeSurface(int(source.width()), int(source.height()));
        if (own) {
            cairo_t* copy = cairo_create(own.get());
            cairo_set_source_surface(copy, piece.get(), 0, 0);
            cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
            cairo_paint(copy);
            cairo_destroy(copy);
        }
        piece = own;
    }
    if (piece) {
        // The transform has to be in place before the source is set, because cairo fixes a pattern
        // to the coordinates in force at that moment.
        cairo_translate(cr, target.x(), target.y());
        cairo_scale(cr, sx, sy);
        cairo_set_source_surface(cr, piece.get(), 0, 0);
        // Padding repeats the edge pixels outwards, so smoothing at the border of a stretched cell
        // does not blend in transparency.
        cairo_pattern_set_extend(cairo_get_source(cr), tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void Image::drawInRect(cairo_t* cr, const Rect& rect, double alpha) const
{
    // Turned once here and shared by all nine cells.
    SurfacePtr up = uprightSurface();
    if (!cr || !up || rect.isEmpty())
        return;
    double pw = cairo_image_surface_get_width(up.get()), ph = cairo_image_surface_get_height(up.get());
    if (!isResizable()) {
        drawCell(cr, up.get(), { 0, 0, pw, ph }, rect, false, alpha);
        return;
    }
    // Caps keep their size in points (shrunk together when the rect is smaller than both).
    EdgeInsets c = m_capInsets;
    // Caps of 10 and 30 points in a rect 20 wide get the factor 0.5 and become 5 and 15, leaving a
    // middle of zero width that is skipped.
    double fx = c.left + c.right > rect.width() ? rect.width() / (c.left + c.right) : 1;
    double fy = c.top + c.bottom > rect.height() ? rect.height() / (c.top + c.bottom) : 1;
    // Source edges are in pixels, target edges in points. At scale 2, a bitmap 100 pixels wide
    // with caps of 10 points is cut at 0, 20, 80 and 100.
    double srcX[4] = { 0, c.left * m_scale, pw - c.right * m_scale, pw };
    double srcY[4] = { 0, c.top * m_scale, ph - c.bottom * m_scale, ph };
    double dstX[4] = { rect.x(), rect.x() + c.left * fx, rect.maxX() - c.right * fx, rect.maxX() };
    double dstY[4] = { rect.y(), rect.y() + c.top * fy, rect.maxY() - c.bottom * fy, rect.maxY() };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect source { srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row] };
            Rect target { dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row] };
            // True for the four edges and the centre. The corners are scaled to their target even
            // in Tile mode, so they shrink with the caps.
            bool middle = row == 1 || col == 1;
            drawCell(cr, up.get(), source, target, middle && m_resizingMode == ImageResizingMode::Tile, alpha);
        }
    }
}

}
