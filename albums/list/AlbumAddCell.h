// AlbumAddCell: an album-grid cell with one add button, from the album-item layout of the screen's
// width ("album_item" below 375 points, "album_item_6" at 375, "album_item_6p" wider).
//
//     auto cell = AlbumAddCell::initWithFrame({ 0, 0, 172, 200 });
//     cell->addBtn->addTarget(addAlbum, ControlEvent::TouchUpInside, owner);
#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;

class AlbumAddCell : public CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;

    // The layout's cell; null for an empty layout or one that starts with no collection cell, a
    // plain cell when it holds no add cell.
    static std::shared_ptr<AlbumAddCell> initWithFrame(const Rect& frame);
    // The album-item layout for a screen `width` points wide.
    static std::string layoutName(double width);
    // Registers the three album-item layouts (an album cell, then an add cell) where nobody has.
    static void registerLayouts();
    // The add cell of the named album-item layout; null for another name.
    static std::shared_ptr<AlbumAddCell> makeForLayout(const std::string& name);

    std::shared_ptr<Button> addBtn;
};

}
