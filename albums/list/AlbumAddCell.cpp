/*
 * Builds the album grid's add item, a bordered square button, in one of three fixed sizes chosen
 * by layout name. Names and registration come from AlbumCell, so a name missing from the table
 * here yields no cell. initWithFrame goes from screen width to name to Nib, then searches the
 * loaded objects for the add cell.
 */
#include "albums/list/AlbumAddCell.h"

#include "albums/list/AlbumCell.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

struct AddCellLayout {
    const char* name;
    Size item;
};

// The album grid's item of each width class: two items a line with the margins between them.
constexpr AddCellLayout kAddCellLayouts[] = {
    { "album_item", { 145, 175 } },
    { "album_item_6", { 172, 200 } },
    { "album_item_6p", { 192, 220 } },
};

std::shared_ptr<AlbumAddCell> buildAddCell(Size item)
{
    auto cell = std::make_shared<AlbumAddCell>(Rect { 0, 0, item.width, item.height });
    cell->contentView()->setFrame(cell->bounds());
    // The 10-point margins on both sides leave a square: a 145 by 175 item gets a 125-point
    // button, with 40 points free below it.
    const double side = item.width - 20;
    cell->addBtn = std::make_shared<Button>(ButtonType::Custom, Rect { 10, 10, side, side });
    cell->addBtn->setBackgroundColor(Color::rgb(242, 242, 242));
    cell->addBtn->setImage(Image::imageNamed("album-add"), ControlState::Normal);
    cell->addBtn->layer()->setBorderWidth(0.5);
    cell->addBtn->layer()->setBorderColor(Color::rgb(221, 221, 221));
    cell->contentView()->addSubview(cell->addBtn);
    return cell;
}

}

std::string AlbumAddCell::layoutName(double width) { return AlbumCell::layoutFileName(width); }

std::shared_ptr<AlbumAddCell> AlbumAddCell::makeForLayout(const std::string& name)
{
    for (const AddCellLayout& layout : kAddCellLayouts) {
        if (name == layout.name)
            return buildAddCell(layout.item);
    }
    return nullptr;
}

void AlbumAddCell::registerLayouts() { AlbumCell::registerLayouts(); }

std::shared_ptr<AlbumAddCell> AlbumAddCell::initWithFrame(const Rect& frame)
{
    auto cell = std::make_shared<AlbumAddCell>(frame);
    auto objects = Nib::load(layoutName(Screen::main().size().width), cell.get());
    // Null tells the caller that nothing loaded or that the first object is no collection cell.
    if (objects.empty() || !std::dynamic_pointer_cast<CollectionViewCell>(objects.front()))
        return nullptr;
    for (const auto& object : objects) {
        // The loaded cell is returned as it is; the requested frame is not applied to it.
        if (auto loaded = std::dynamic_pointer_cast<AlbumAddCell>(object))
            return loaded;
    }
    return cell;
}

}
