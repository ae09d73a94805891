// Drawing: the small cairo helpers that views share in their drawRect: colours, rounded boxes,
// where a content mode puts a picture, and one line of text in a font within a box.
#pragma once

#include <functional>

#include "platform/foundation/Color.h"
#include "platform/foundation/Geometry.h"
#include "platform/ui/View.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/ParagraphStyle.h"

#include <cairo.h>

#include <memory>
#include <string>

namespace vorlo {

class Image;

namespace Drawing {

// The system tint and the greys of the standard controls.
inline Color systemBlue() { return Color::rgb(0, 122, 255); }
inline Color separatorGrey() { return Color::rgb(200, 199, 204); }
inline Color disabledGrey() { return Color::rgb(142, 142, 147); }

void setColor(cairo_t* cr, const Color& color);
// A path of `rect` with corners of `radius` (clamped to half the shorter side).
void roundedRect(cairo_t* cr, const Rect& rect, double radius);
void fillRoundedRect(cairo_t* cr, const Rect& rect, double radius, const Color& color);
void fillRect(cairo_t* cr, const Rect& rect, const Color& color);
// A line of `width` points along the rectangle's edge: a hairline is one device pixel.
void strokeLine(cairo_t* cr, Point from, Point to, double width, const Color& color);
// One device pixel in the context's units (half a point at scale 2).
double hairline(cairo_t* cr);

// The shadow of a rounded box: `color` (its alpha the shadow's opacity), moved by `offset` and
// blurred by `blurRadius` points.
void drawShadow(cairo_t* cr, const Rect& box, double cornerRadius, const Color& color, Size offset, double blurRadius);

// Where the content mode puts a picture of `size` inside `bounds`.
Rect placeImage(Size size, const Rect& bounds, ContentMode mode);
// The picture placed by the mode, clipped to `bounds`.
void drawImage(cairo_t* cr, const Image& image, const Rect& bounds, ContentMode mode, double alpha = 1);
// What `draw` draws, darkened where it is opaque (a pressed button's pictures).
void drawDarkened(cairo_t* cr, const std::function<void()>& draw);

// Text in one font, laid out within `box` (wrapped when `lines` is not 1), centred vertically.
// Returns the text's used size.
Size drawText(cairo_t* cr, const AttributedString& text, const Font& font, const Color& color, const Rect& box,
    TextAlignment alignment = TextAlignment::Left, int lines = 1, LineBreakMode mode = LineBreakMode::TruncateTail);
inline Size drawText(cairo_t* cr, const std::string& text, const Font& font, const Color& color, const Rect& box,
    TextAlignment alignment = TextAlignment::Left, int lines = 1, LineBreakMode mode = LineBreakMode::TruncateTail)
{
    return drawText(cr, AttributedString(text), font, color, box, alignment, lines, mode);
}

}

}
