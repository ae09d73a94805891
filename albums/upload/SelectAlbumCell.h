// SelectAlbumCell: one row of the upload target choice: the album's cover, its name (a button that
// carries the new-photo mark as its image), the photo count and the selection mark. It has no
// behaviour of its own; it comes from the layout "SelectAlbumCell".
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class Button;
class ImageView;
class Label;

class SelectAlbumCell : public TableViewCell {
public:
    static constexpr const char* nibName = "SelectAlbumCell";
    static constexpr double height = 100;

    explicit SelectAlbumCell(std::string reuseIdentifier = nibName);

    // The layout's cell, or a new one without views when the layout holds none.
    static std::shared_ptr<SelectAlbumCell> create();
    static void registerLayout();

    std::shared_ptr<ImageView> albumLogo;
    std::shared_ptr<Button> albumName;
    std::shared_ptr<Label> num;
    std::shared_ptr<ImageView> selectIcon;
};

}
