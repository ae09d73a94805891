/*
 * Builds the album grid's cells in code and serves them under layout names. registerLayouts puts a
 * builder under each free name of the table, and create picks a name from the main screen's width,
 * loads it and returns the first AlbumCell among the objects. Where nothing else supplies that
 * layout, registerLayouts has to run before create, or there is nothing to load. Each builder
 * yields an album cell followed by an add cell, so one layout serves both cell types.
 */
#include "albums/list/AlbumCell.h"

#include "albums/list/AlbumAddCell.h"

#include "widgets/controls/UICheckBox.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

#include <array>

namespace vorlo {

namespace {

// What sets the three layout files apart: the cover's side (the grid's item width on that screen)
// and the font sizes of the name and the count.
struct AlbumItemLayout {
    const char* name;
    double side;
    double titleFont;
    double countFont;
};

// The names have to match what layoutFileName returns for the three widths, or create would ask
// for a layout with no builder. Each side fixes the cell's width and cover; the height follows as
// side + 60.
constexpr std::array<AlbumItemLayout, 3> kLayouts { {
    { "album_item", 145, 14, 12 },
    { "album_item_6", 172.5, 15, 12 },
    { "album_item_6p", 192, 16, 13 },
} };

// The button starts hidden; on the custom tab configureCustomCell shows it for a teacher's pending
// album.
std::shared_ptr<Button> smallButton(const std::string& title, const Color& color, const Rect& frame)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(13));
    button->setBackgroundColor(color);
    button->setHidden(true);
    return button;
}

Nib::Objects buildAlbumItem(const AlbumItemLayout& layout)
{
    using namespace Autoresizing;
    // All positions derive from the side: at 145 the cell is 145 by 205, the name row spans 151 to
    // 177 and the count row 177 to 197.
    const double s = layout.side;
    auto cell = std::make_shared<AlbumCell>(Rect { 0, 0, s, s + 60 });
    const auto& content = cell->contentView();
    content->setFrame(cell->bounds());
    content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    content->setBackgroundColor(Color::whiteColor());

    cell->photo = std::make_shared<ImageView>(Rect { 0, 0, s, s });
    cell->photo->setContentMode(ContentMode::ScaleAspectFill);
    cell->photo->setClipsToBounds(true);
    cell->photo->setAutoresizingMask(FlexibleWidth);
    content->addSubview(cell->photo);

    cell->maskView = std::make_shared<View>(Rect { 0, 0, s, s });
    cell->maskView->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
    cell->maskView->setHidden(true);
    content->addSubview(cell->maskView);

    cell->stateLabel = std::make_shared<Label>(Rect { 0, 8, 60, 22 });
    cell->stateLabel->setFont(Font::systemFont(12));
    cell->stateLabel->setTextAlignment(TextAlignment::Center);
    cell->stateLabel->setHidden(true);
    content->addSubview(cell->stateLabel);

    // Two 10-point margins and a 10-point gap are taken off before halving: for 145 each button is
    // 57.5 wide, the first ending at 67.5 and the second starting at 77.5.
    const double buttonWidth = (s - 30) / 2;
    cell->agreeBt = smallButton("同意", Color::rgb(27, 199, 107), { 10, s - 38, buttonWidth, 28 });
    cell->cakanBt = smallButton("查看", Color::rgb(250, 80, 116), { s - 10 - buttonWidth, s - 38, buttonWidth, 28 });
    content->addSubview(cell->agreeBt);
    content->addSubview(cell->cakanBt);

    cell->title = std::make_shared<Button>(ButtonType::Custom, Rect { 6, s + 6, s - 12, 26 });
    cell->title->setTitleColor(Color::rgb(51, 51, 51), ControlState::Normal);
    cell->title->titleLabel()->setFont(Font::systemFont(layout.titleFont));
    cell->title->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
    cell->title->titleLabel()->setTextAlignment(TextAlignment::Left);
    // With interaction off, a tap on the name goes to the cell instead of stopping at the button.
    cell->title->setUserInteractionEnabled(false);
    cell->title->setAutoresizingMask(FlexibleWidth);
    content->addSubview(cell->title);

    cell->readNum = std::make_shared<Label>(Rect { 6, s + 32, s - 12, 20 });
    cell->readNum->setFont(Font::systemFont(layout.countFont));
    cell->readNum->setTextColor(Color::rgb(153, 153, 153));
    cell->readNum->setAutoresizingMask(FlexibleWidth);
    content->addSubview(cell->readNum);

    // Added last, so the box lies above the shade. Its right edge is 6 points from the cell's
    // edge, and the flexible left margin keeps that distance when the cell is resized.
    cell->checkBox = UICheckBox::initWithCoder({ s - 31, 6, 25, 25 });
    cell->checkBox->setAutoresizingMask(FlexibleLeftMargin);
    cell->checkBox->setHidden(true);
    content->addSubview(cell->checkBox);
    return { cell };
}

}

AlbumCell::AlbumCell(const Rect& frame)
    : CollectionViewCell(frame)
{
}

std::string AlbumCell::layoutFileName(double screenWidth) { return "album_item" + Nib::widthSuffix(screenWidth); }

void AlbumCell::registerLayouts()
{
    for (const AlbumItemLayout& layout : kLayouts) {
        if (!Nib::exists(layout.name))
            Nib::registerBuilder(layout.name, [layout](Responder*) {
                // The builder holds its own copy of the layout entry, and each load runs it again,
                // so no two loads share views.
                Nib::Objects objects = buildAlbumItem(layout);
                objects.push_back(AlbumAddCell::makeForLayout(layout.name));
                return objects;
            });
    }
}

std::shared_ptr<AlbumCell> AlbumCell::create(const Rect& frame)
{
    // This cell is the owner passed to the load and is returned only when the loaded objects hold
    // no AlbumCell.
    auto cell = std::make_shared<AlbumCell>(frame);
    auto objects = Nib::load(layoutFileName(Screen::main().size().width), cell.get());
    if (objects.empty())
        return nullptr;
    for (const auto& object : objects) {
        if (auto loaded = std::dynamic_pointer_cast<AlbumCell>(object)) {
            // A frame without width, as in create({}), leaves the loaded cell at its layout size.
            if (frame.width() > 0)
                loaded->setFrame(frame);
            return loaded;
        }
    }
    return cell;
}

}
