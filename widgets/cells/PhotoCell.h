// PhotoCell: the picture cell of the photo grids (pickers, album photo lists, the publish and modify
// forms), laid out by one of three layout files chosen by the main screen's width: "photo_item"
// below 375 points, "photo_item_6" at 375, "photo_item_6p" above.
//
//     PhotoCell::registerLayouts();
//     grid->registerClass([](const std::string&) { return PhotoCell::create({}); }, "PhotoCell");
#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;
class UICheckBox;

class PhotoCell : public CollectionViewCell {
public:
    explicit PhotoCell(const Rect& frame = {});

    // The collection view's creation path: the cell of the layout file for this screen width, or
    // null when the file gives nothing or its first object is not a collection-view cell. When the
    // file holds no PhotoCell the new cell itself comes back, without views.
    static std::shared_ptr<PhotoCell> create(const Rect& frame);
    // The layout file's name for a main-screen width.
    static std::string layoutFileName(double screenWidth);
    // Registers the app's three layout files (names already registered are kept).
    static void registerLayouts();

    // Called by the layout file once its views are in place.
    void awakeFromNib();

    std::shared_ptr<ImageView> photo;
    std::shared_ptr<UICheckBox> checkBox;
    std::shared_ptr<View> maskView;
    std::shared_ptr<ImageView> videoIcon;
    std::weak_ptr<Label> indexTag;
    std::weak_ptr<View> backgroundView1;
    std::weak_ptr<Label> longTime;
    std::weak_ptr<Label> VideoSize;
    std::weak_ptr<Button> deleBtn;
};

}
