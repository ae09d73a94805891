/*
 * Paints a laid-out text in the layout's own coordinates, moving a pen along each line. draw()
 * skips lines out of sight and walks a line's visible ranges with the ellipsis at its place,
 * drawRange() cuts a range into runs of one set of attributes, and drawGlyphs() shapes and paints
 * one run. The two inner steps return the width they used, which the caller adds to its x, so a
 * wrong width shifts everything after it on the line.
 */
#include "platform/ui/text/TextRenderer.h"

#include "platform/ui/text/TextShaper.h"

#include <algorithm>
#include <vector>

namespace vorlo {

namespace {

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

void setFont(cairo_t* cr, const FontFace& face, double size)
{
    cairo_set_font_face(cr, face.cairoFace());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting would fit outlines and advances to the pixel grid, while the glyph positions used
    // here are fractions of an em times the size.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}

void TextRenderer::draw(cairo_t* cr, const TextLayout& layout, Point origin) const
{
    if (!cr)
        return;
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    // Lines outside the clip are not drawn (a long text in a scroll view shows a few of them).
    double clipLeft, clipTop, clipRight, clipBottom;
    // Read after the translation, so that the extents are in the same coordinates as line.y.
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    for (const TextLine& line : layout.lines()) {
        // One line height of slack on each side keeps glyphs that reach out of their line: with y
        // 100 and height 20 the line is skipped only when the clip starts below 140 or ends above
        // 80.
        if (line.y + 2 * line.height < clipTop || line.y - line.height > clipBottom)
            continue;
        double x = line.x;
        // Goes one step past the last range, so that an ellipsis with ellipsisBefore equal to the
        // size is drawn too.
        for (std::size_t i = 0; i <= line.visible.size(); ++i) {
            if (int(i) == line.ellipsisBefore) {
                std::u16string ellipsis(1, u'\u2026');
                TextAttributes attributes;
                // The ellipsis takes the colour of the text after it, or of the line's start when
                // no range follows.
                std::size_t at = i < line.visible.size() ? line.visible[i].location : line.range.location;
                attributes.foregroundColor = layout.text().attributesAt(at).foregroundColor;
                x += drawGlyphs(cr, ellipsis, { 0, 1 }, attributes, line.ellipsisFont, x, line.baseline, line);
            }
            if (i < line.visible.size())
                x += drawRange(cr, layout, line.visible[i], x, line.baseline, line);
        }
    }
    cairo_restore(cr);
}

double TextRenderer::drawRange(cairo_t* cr, const TextLayout& layout, TextRange range, double x, double baseline, const TextLine& line) const
{
    const AttributedString& text = layout.text();
    double start = x;
    std::size_t i = range.location;
    while (i < range.end()) {
        TextRange run;
        const TextAttributes& attributes = text.attributesAt(i, &run);
        // A run may reach past the range: for range 3 to 10 and a run 0 to 6, the pieces are 3 to
        // 6 and then 6 to 10.
        std::size_t end = std::min(run.end(), range.end());
        const Font& font = attributes.font ? *attributes.font : layout.options().defaultFont;
        x += drawGlyphs(cr, text.units(), { i, end - i }, attributes, font, x, baseline, line);
        i = end;
    }
    return x - start;
}

// Shapes and measures first and paints afterwards, because the background lies under the glyphs
// and needs the full width.
double TextRenderer::drawGlyphs(cairo_t* cr, std::u16string_view units, TextRange range, const TextAttributes& attributes,
    const Font& font, double x, double baseline, const TextLine& line) const
{
    const FontFaceChain& chain = font.faces();
    const double size = font.pointSize();
    // Glyphs are drawn in batches of one face; the pen moves by the measured advances.
    struct Batch {
        int face;
        std::vector<cairo_glyph_t> glyphs;
    };
    std::vector<Batch> batches;
    double pen = x;
    TextShaper shaper(chain, units, range.location, range.end());
    for (ShapedCluster cluster; shaper.next(cluster);) {
        if (attributes.attachment && cluster.codePoint == AttributedString::kAttachmentCharacter) {
            const AttachmentMetrics& m = *attributes.attachment;
            if (onAttachment)
                onAttachment({ pen, baseline - m.ascent, m.width, m.ascent + m.descent }, attributes);
            // The pen moves by the attachment's width even without a callback, so the text after
            // it keeps its place.
            pen += m.width;
            continue;
        }
        // Faces 0, 0, 1, 0 make three batches; a cluster without glyphs, such as a tab, does not
        // split one.
        if (!cluster.glyphs.empty() && (batches.empty() || batches.back().face != cluster.face))
            batches.push_back({ cluster.face, {} });
        for (const ShapedGlyph& glyph : cluster.glyphs)
            batches.back().glyphs.push_back({ glyph.index, pen + glyph.xEm * size, baseline + glyph.yEm * size });
        // Tab stops count from the line's start, where the indent begins.
        pen += cluster.tab ? tabAdvance(line.indent + pen - line.x, line.tabInterval) : cluster.advanceEm * size;
    }
    if (attributes.backgroundColor && pen > x) {
        setColor(cr, *attributes.backgroundColor);
        cairo_rectangle(cr, x, line.y, pen - x, line.height);
        cairo_fill(cr);
    }
    setColor(cr, attributes.foregroundColor.value_or(defaultColor));
    for (const Batch& batch : batches) {
        const FontFace& face = chain.face(batch.face);
        // The advances are already in the pen, so a face without a cairo face leaves a gap.
        if (!face.cairoFace())
            continue;
        setFont(cr, face, size);
        cairo_show_glyphs(cr, batch.glyphs.data(), int(batch.glyphs.size()));
    }
    // Painted in the text colour still set from the glyphs. At size 28 the bar is 2 thick and
    // starts 2 below the baseline; up to size 14 it is 1 thick.
    if (attributes.underline && pen > x) {
        double thickness = std::max(1.0, size / 14);
        cairo_rectangle(cr, x, baseline + thickness, pen - x, thickness);
        cairo_fill(cr);
    }
    if (attributes.strikethrough && pen > x) {
        double thickness = std::max(1.0, size / 14);
        setColor(cr, attributes.strikethroughColor.value_or(attributes.foregroundColor.value_or(defaultColor)));
        // The bar is centred 0.3 of the size above the baseline, which is 6 units at size 20.
        cairo_rectangle(cr, x, baseline - size * 0.3 - thickness / 2, pen - x, thickness);
        cairo_fill(cr);
    }
    return pen - x;
}

}
