/*
 * Builds the placeholder row for an empty activity list: a centred picture above one grey line of
 * text. fromNib registers the builder under the layout name if needed, then loads that layout and
 * hands back the cell found in it.
 */
#include "widgets/cells/ActivityEmptyCell.h"
#include "widgets/LastNibObject.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

constexpr double kEmptyRowHeight = 300;

Nib::Objects buildEmptyCell()
{
    const double w = Screen::main().bounds().size.width;
    auto cell = std::make_shared<ActivityEmptyCell>();
    cell->setFrame({ 0, 0, w, kEmptyRowHeight });
    cell->contentView()->setFrame({ 0, 0, w, kEmptyRowHeight });
    // Half of what the 100-point picture leaves goes to its left: on a 320-point screen x is 110.
    // It ends at y 170, 15 points above the text.
    auto picture = std::make_shared<ImageView>(Rect { (w - 100) / 2, 70, 100, 100 });
    picture->setImage(Image::imageNamed("album_empty_img"));
    auto line = std::make_shared<Label>(Rect { 20, 185, w - 40, 24 });
    line->setText("暂无作品，快来参加吧");
    line->setFont(Font::systemFont(14));
    line->setTextColor(Color::white(0.6));
    line->setTextAlignment(TextAlignment::Center);
    cell->contentView()->addSubview(picture);
    cell->contentView()->addSubview(line);
    return { cell };
}

}

ActivityEmptyCell::ActivityEmptyCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

void ActivityEmptyCell::registerLayout()
{
    // A builder already registered under this name is kept.
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return buildEmptyCell(); });
}

std::shared_ptr<ActivityEmptyCell> ActivityEmptyCell::fromNib()
{
    registerLayout();
    return lastNibObject<ActivityEmptyCell>(kNibName);
}

}
