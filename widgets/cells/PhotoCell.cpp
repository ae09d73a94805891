/*
 * Builds the photo grid's cell in code, in three sizes registered under layout names. create()
 * loads the name that fits the screen width, and the builder makes the views, ties them to the
 * cell's members and finishes with awakeFromNib(). registerLayouts() has to run before the first
 * create() unless those names are registered elsewhere.
 */
#include "widgets/cells/PhotoCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"
#include "widgets/controls/UICheckBox.h"

#include <array>
#include <type_traits>

namespace vorlo {

namespace {

// What sets the three layout files apart: the cell's side, the corner controls' side, the labels'
// font size.
struct PhotoItemLayout {
    const char* name;
    double side;
    double box;
    double fontSize;
};

constexpr std::array<PhotoItemLayout, 3> kLayouts { {
    { "photo_item", 75, 24, 10 },
    { "photo_item_6", 88, 25, 11 },
    { "photo_item_6p", 98, 26, 12 },
} };

// Buttons take a type before the frame, hence the compile-time choice. The parent keeps the view
// alive, which the cell's weak members depend on, and the order of calls is the order from back to
// front.
template<class V>
std::shared_ptr<V> placed(const std::shared_ptr<View>& parent, const Rect& frame, AutoresizingMask mask, bool hidden)
{
    std::shared_ptr<V> view;
    if constexpr (std::is_base_of_v<Button, V>)
        view = std::make_shared<V>(ButtonType::Custom, frame);
    else
        view = std::make_shared<V>(frame);
    view->setAutoresizingMask(mask);
    view->setHidden(hidden);
    parent->addSubview(view);
    return view;
}

std::shared_ptr<Label> smallLabel(const std::shared_ptr<View>& parent, const Rect& frame, AutoresizingMask mask, double fontSize)
{
    auto label = placed<Label>(parent, frame, mask, true);
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(Color::whiteColor());
    return label;
}

Nib::Objects buildPhotoItem(const PhotoItemLayout& layout)
{
    using namespace Autoresizing;
    const double s = layout.side;
    const double b = layout.box;
    auto cell = std::make_shared<PhotoCell>(Rect { 0, 0, s, s });
    const auto& content = cell->contentView();
    content->setFrame(cell->bounds());
    content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);

    cell->photo = placed<ImageView>(content, { 0, 0, s, s }, FlexibleWidth | FlexibleHeight, false);
    // Photos fill the square by aspect, the overflow cut off.
    cell->photo->setContentMode(ContentMode::ScaleAspectFill);
    cell->photo->setClipsToBounds(true);
    cell->maskView = placed<View>(content, { 0, 0, s, s }, FlexibleWidth | FlexibleHeight, true);
    cell->maskView->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
    auto strip = placed<View>(content, { 0, s - 20, s, 20 }, FlexibleWidth | FlexibleTopMargin, true);
    strip->setBackgroundColor(Color::rgb(0, 0, 0, 0.5));
    cell->backgroundView1 = strip;
    cell->videoIcon = placed<ImageView>(content, { 4, s - 17, 16, 14 }, FlexibleTopMargin, true);
    // The label ends 4 points from the right edge: at side 75 it runs from 22 to 71.
    cell->longTime = smallLabel(content, { 22, s - 17, s - 26, 14 }, FlexibleWidth | FlexibleTopMargin, layout.fontSize);
    // The width stops short of the corner controls: at side 75 and box 24 the label ends at 47 and
    // the check box starts at 48.
    cell->VideoSize = smallLabel(content, { 4, 3, s - b - 8, 14 }, FlexibleWidth, layout.fontSize);

    cell->checkBox = UICheckBox::initWithCoder({ s - b - 3, 3, b, b });
    cell->checkBox->setAutoresizingMask(FlexibleLeftMargin);
    cell->checkBox->setHidden(true);
    content->addSubview(cell->checkBox);
    // Takes the same square as the check box and lies above it, so the two share one corner. Both
    // start hidden.
    auto index = smallLabel(content, { s - b - 3, 3, b, b }, FlexibleLeftMargin, layout.fontSize);
    index->setTextAlignment(TextAlignment::Center);
    cell->indexTag = index;
    // Two points larger than the box and flush with the corner: at side 75 it covers 49 to 75
    // across.
    cell->deleBtn = placed<Button>(content, { s - b - 2, 0, b + 2, b + 2 }, FlexibleLeftMargin, true);
    cell->awakeFromNib();
    return { cell };
}

}

PhotoCell::PhotoCell(const Rect& frame)
    : CollectionViewCell(frame)
{
}

std::string PhotoCell::layoutFileName(double screenWidth)
{
    return "photo_item" + Nib::widthSuffix(screenWidth);
}

void PhotoCell::registerLayouts()
{
    for (const PhotoItemLayout& layout : kLayouts) {
        // A name already taken keeps its builder, so calling this again changes nothing. The
        // builder holds its own copy of the layout values.
        if (!Nib::exists(layout.name))
            Nib::registerBuilder(layout.name, [layout](Responder*) { return buildPhotoItem(layout); });
    }
}

std::shared_ptr<PhotoCell> PhotoCell::create(const Rect& frame)
{
    // This cell is passed as the owner for loading and is returned only when the layout holds no
    // PhotoCell. Otherwise the loaded cell comes back with the size of its layout, and the frame
    // given here isn't applied to it.
    auto cell = std::make_shared<PhotoCell>(frame);
    auto objects = Nib::load(layoutFileName(Screen::main().size().width), cell.get());
    if (objects.empty() || !std::dynamic_pointer_cast<CollectionViewCell>(objects.front()))
        return nullptr;
    for (const auto& object : objects) {
        if (auto loaded = std::dynamic_pointer_cast<PhotoCell>(object))
            return loaded;
    }
    return cell;
}

void PhotoCell::awakeFromNib()
{
    auto index = indexTag.lock();
    if (!index)
        return;
    index->setBackgroundColor(UITool::mainBlueColor());
    index->setClipsToBounds(true);
    // 12 is half of the smallest layout's 24-point tag, which makes it a circle; the 25 and 26
    // point tags come out nearly round.
    index->layer()->setCornerRadius(12);
}

}
