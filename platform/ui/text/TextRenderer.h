// TextRenderer: draws a TextLayout with cairo, cluster by cluster at the layout's own shaped
// advances (TextShaper), so what is drawn matches what was measured: colours, background fills, underlines, strike-throughs and ellipses; an
// attachment's box goes to a callback that draws the picture.
//
//     TextRenderer renderer;
//     renderer.onAttachment = [](const Rect& box, const TextAttributes& a) { ... };
//     renderer.draw(context.cairo(), layout, { 10, 10 });
#pragma once

#include "platform/foundation/Color.h"
#include "platform/foundation/Geometry.h"
#include "platform/ui/text/TextLayout.h"

#include <cairo.h>

#include <functional>

namespace vorlo {

class TextRenderer {
public:
    // The box of one attachment character (its width, from its ascent above the baseline to its
    // descent below), in the context's units.
    std::function<void(const Rect& box, const TextAttributes& attributes)> onAttachment;
    // For runs without a colour of their own.
    Color defaultColor { Color::black() };

    void draw(cairo_t* cr, const TextLayout& layout, Point origin) const;

private:
    double drawRange(cairo_t* cr, const TextLayout& layout, TextRange range, double x, double baseline, const TextLine& line) const;
    double drawGlyphs(cairo_t* cr, std::u16string_view units, TextRange range, const TextAttributes& attributes,
        const Font& font, double x, double baseline, const TextLine& line) const;
};

}
