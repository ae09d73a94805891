#include "platform/ui/ViewRenderer.h"

#include "platform/media/Image.h"
#include "platform/media/PngCodec.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace vorlo {

namespace {

void setColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

void roundedRect(cairo_t* cr, const Rect& r, double radius)
{
    radius = std::min({ radius, r.width() / 2, r.height() / 2 });
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Where the content mode puts an image of `size` inside `bounds`.
Rect placeImage(Size size, const Rect& bounds, ContentMode mode)
{
    if (size.isEmpty())
        return bounds;
    double sx = bounds.width() / size.width, sy = bounds.height() / size.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        Size scaled { size.width * s, size.height * s };
        return { bounds.midX() - scaled.width / 2, bounds.midY() - scaled.height / 2, scaled.width, scaled.height };
    }
    default:
        return { bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height };
    }
}

void drawImage(cairo_t* cr, const ImageView& view)
{
    auto image = view.displayedImage();
    if (!image)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, view.bounds().x(), view.bounds().y(), view.bounds().width(), view.bounds().height());
    cairo_clip(cr);
    image->drawInRect(cr, placeImage(image->size(), view.bounds(), view.contentMode()));
    cairo_restore(cr);
}

void drawLabel(cairo_t* cr, const Label& label)
{
    if (label.text().empty())
        return;
    TextLayout::Options options;
    options.width = label.bounds().width();
    options.height = label.bounds().height();
    options.maximumLines = label.numberOfLines();
    options.lineBreakMode = label.lineBreakMode();
    options.defaultFont = label.font().withSize(label.displayedFontSize());
    options.defaultParagraphStyle.alignment = label.textAlignment();
    TextLayout layout(label.attributedText() ? *label.attributedText() : AttributedString(label.text()), options);
    TextRenderer renderer;
    renderer.defaultColor = label.isHighlighted() ? label.highlightedTextColor() : label.textColor();
    // Labels centre their text vertically.
    double top = label.bounds().y() + std::max(0.0, (label.bounds().height() - layout.usedSize().height) / 2);
    renderer.draw(cr, layout, { label.bounds().x(), top });
}

void drawView(cairo_t* cr, const View& view, bool isRoot)
{
    if (view.isHidden() || view.alpha() <= 0)
        return;
    cairo_save(cr);
    if (!isRoot) {
        const AffineTransform& t = view.transform();
        cairo_translate(cr, view.center().x, view.center().y);
        cairo_matrix_t m { t.a, t.b, t.c, t.d, t.tx, t.ty };
        cairo_transform(cr, &m);
        cairo_translate(cr, -view.bounds().width() / 2, -view.bounds().height() / 2);
    }
    Rect box { 0, 0, view.bounds().width(), view.bounds().height() };
    bool grouped = view.alpha() < 1;
    if (grouped)
        cairo_push_group(cr);
    const Layer& layer = *view.layer();
    roundedRect(cr, box, layer.cornerRadius());
    if (view.backgroundColor().alpha > 0) {
        setColor(cr, view.backgroundColor());
        cairo_fill_preserve(cr);
    }
    if (view.clipsToBounds())
        cairo_clip(cr);
    cairo_new_path(cr);
    // Contents and subviews are drawn in bounds coordinates.
    cairo_translate(cr, -view.bounds().x(), -view.bounds().y());
    cairo_save(cr);
    view.drawRect(cr, view.bounds());
    cairo_restore(cr);
    if (auto* image = dynamic_cast<const ImageView*>(&view))
        drawImage(cr, *image);
    if (auto* rich = dynamic_cast<const AttributedLabel*>(&view))
        rich->drawText(cr);
    else if (auto* label = dynamic_cast<const Label*>(&view))
        drawLabel(cr, *label);
    for (const auto& subview : view.subviews())
        drawView(cr, *subview, false);
    cairo_translate(cr, view.bounds().x(), view.bounds().y());
    cairo_reset_clip(cr);
    if (layer.borderWidth() > 0) {
        double half = layer.borderWidth() / 2;
        roundedRect(cr, box.insetBy(half, half), std::max(0.0, layer.cornerRadius() - half));
        setColor(cr, layer.borderColor());
        cairo_set_line_width(cr, layer.borderWidth());
        cairo_stroke(cr);
    }
    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    cairo_restore(cr);
}

}

SurfacePtr ViewRenderer::render(const View& root, double scale)
{
    scale = scale > 0 ? scale : 1;
    int width = std::max(1, static_cast<int>(std::ceil(root.bounds().width() * scale)));
    int height = std::max(1, static_cast<int>(std::ceil(root.bounds().height() * scale)));
    SurfacePtr surface = makeSurface(width, height);
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale, scale);
    drawView(cr, root, true);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

bool ViewRenderer::writePng(const View& root, const std::filesystem::path& path, double scale)
{
    std::vector<std::uint8_t> png = PngCodec::encode(render(root, scale));
    if (png.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}
