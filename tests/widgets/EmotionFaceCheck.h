// Where an emoji label draws its emotion pictures, and whether what was drawn there is a face: the
// tests of the label, the notice rows and the comments look at the pixels the same way.
#pragma once

#include "widgets/text/EmojiTextLabel.h"

#include "platform/media/Image.h"
#include "platform/ui/text/TextFrame.h"

#include <cmath>
#include <vector>

namespace vorlo::test {

// The squares of the label's emotion pictures, in the label's coordinates, as it lays out its
// text (left-aligned text, as every emotion label in the app has).
inline std::vector<Rect> emotionBoxes(const EmojiTextLabel& label)
{
    std::vector<Rect> boxes;
    Rect rect = label.textRectForBounds(label.bounds(), label.numberOfLines());
    TextFrame frame(label.layoutForBounds(label.bounds()), rect);
    for (const TextFrameLine& line : frame.lines()) {
        for (const TextFrameRun& run : line.runs) {
            if (!run.attributes.customValue("CustomGlyphAttributeImageName"))
                continue;
            boxes.push_back({ rect.x() + line.indent + line.offsetForStringIndex(run.range.location), line.origin.y - run.ascent,
                run.width, run.ascent + run.descent });
        }
    }
    return boxes;
}

// The "slightly smiling face" of "[微笑]" drawn in `box` (points of `drawn`, at `scale` pixels a
// point) over a plain ground: a yellow round face, so yellow at its middle and the ground at the
// square's corners, where a square picture would have its colour too.
inline bool showsSmilingFace(const Image& drawn, const Rect& box, double scale, Rgba ground)
{
    auto at = [&](double x, double y) { return drawn.pixelAt(int(std::floor(x * scale)), int(std::floor(y * scale))); };
    Rgba middle = at(box.midX(), box.y() + box.height() * 0.25);
    bool yellow = middle.a == 255 && middle.r > 220 && middle.g > 150 && middle.b < 120;
    bool cornersAreGround = true;
    for (Point corner : { Point { box.x() + 1, box.y() + 1 }, Point { box.maxX() - 1, box.y() + 1 }, Point { box.x() + 1, box.maxY() - 1 },
             Point { box.maxX() - 1, box.maxY() - 1 } })
        cornersAreGround = cornersAreGround && at(corner.x, corner.y) == ground;
    return yellow && cornersAreGround;
}

}
