// AlbumCell: one album of the album list's two-column grid: the cover, the name button (with the
// new-photo mark as its image), the photo count, and for delete mode a check box over a shade; on
// the custom-album tab a state label and the accept and view buttons. Laid out by one of three
// layout files chosen by the main screen's width: "album_item" below 375 points, "album_item_6" at
// 375, "album_item_6p" above.
//
//     AlbumCell::registerLayouts();
//     grid->registerClass([](const std::string&) { return AlbumCell::create({}); }, "AlbumCell");
#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;
class UICheckBox;

class AlbumCell : public CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "AlbumCell";

    explicit AlbumCell(const Rect& frame = {});

    // The first AlbumCell of the layout file for this screen width; the new cell itself, without
    // views, when the file holds none; null when the file gives nothing.
    static std::shared_ptr<AlbumCell> create(const Rect& frame);
    static std::string layoutFileName(double screenWidth);
    // Registers the three layout files (names already registered are kept).
    static void registerLayouts();

    std::shared_ptr<ImageView> photo;
    std::shared_ptr<Button> title;
    std::shared_ptr<Label> readNum;
    std::shared_ptr<UICheckBox> checkBox;
    std::shared_ptr<View> maskView;
    std::shared_ptr<Label> stateLabel;
    std::shared_ptr<Button> agreeBt;
    std::shared_ptr<Button> cakanBt;
};

}
