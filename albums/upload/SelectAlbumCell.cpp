/*
 * Builds the rows of the album choice in code and hands them out through the Nib registry.
 * registerLayout stores a builder under nibName, and create loads that name and returns the first
 * SelectAlbumCell among the objects. The builder has to be registered first, because create
 * otherwise falls back to a cell whose view fields are null. Frames are computed from the screen
 * width, and the autoresizing masks adapt them when the row gets another width.
 */
#include "albums/upload/SelectAlbumCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

SelectAlbumCell::SelectAlbumCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

void SelectAlbumCell::registerLayout()
{
    // A layout registered earlier under this name stays, so the call can be repeated by each
    // screen that needs the row.
    if (Nib::exists(nibName))
        return;
    Nib::registerBuilder(nibName, [](Responder*) -> Nib::Objects {
        using namespace Autoresizing;
        const double width = Screen::main().size().width;
        auto cell = std::make_shared<SelectAlbumCell>();
        cell->setFrame({ 0, 0, width, height });
        const auto& content = cell->contentView();
        content->setFrame(cell->bounds());
        content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        cell->albumLogo = std::make_shared<ImageView>(Rect { 12, 10, 80, 80 });
        cell->albumLogo->setContentMode(ContentMode::ScaleAspectFill);
        cell->albumLogo->setClipsToBounds(true);
        content->addSubview(cell->albumLogo);
        // Starts 12 points right of the cover (12 + 80 + 12 = 104) and ends 14 points before the
        // mark: on a width of 375 it spans 104 to 319, and the mark begins at 333.
        cell->albumName = std::make_shared<Button>(ButtonType::Custom, Rect { 104, 22, width - 160, 26 });
        cell->albumName->setTitleColor(Color::rgb(51, 51, 51), ControlState::Normal);
        cell->albumName->titleLabel()->setFont(Font::systemFont(16));
        cell->albumName->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
        cell->albumName->titleLabel()->setTextAlignment(TextAlignment::Left);
        // The button only displays; with its touches off, a tap on the name goes to the row and
        // selects it.
        cell->albumName->setUserInteractionEnabled(false);
        cell->albumName->setAutoresizingMask(FlexibleWidth);
        content->addSubview(cell->albumName);
        cell->num = std::make_shared<Label>(Rect { 104, 54, width - 160, 20 });
        cell->num->setFont(Font::systemFont(13));
        cell->num->setTextColor(Color::rgb(153, 153, 153));
        cell->num->setAutoresizingMask(FlexibleWidth);
        content->addSubview(cell->num);
        cell->selectIcon = std::make_shared<ImageView>(Rect { width - 42, 38, 24, 24 });
        cell->selectIcon->setAutoresizingMask(FlexibleLeftMargin);
        content->addSubview(cell->selectIcon);
        auto line = std::make_shared<View>(Rect { 0, height - 0.5, width, 0.5 });
        line->setBackgroundColor(Color::rgb(230, 230, 230));
        line->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
        content->addSubview(line);
        return { cell };
    });
}

std::shared_ptr<SelectAlbumCell> SelectAlbumCell::create()
{
    auto cell = std::make_shared<SelectAlbumCell>();
    for (const auto& object : Nib::load(nibName, cell.get())) {
        if (auto loaded = std::dynamic_pointer_cast<SelectAlbumCell>(object))
            return loaded;
    }
    return cell;
}

}
