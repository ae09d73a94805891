/*
 * Builds the settings row in code and registers that builder under a layout name, so a table can
 * get its cells through Nib. The constructor alone leaves the subview pointers null; buildCell is
 * what fills them.
 */
#include "account/person/SetTableViewCell.h"

#include "platform/media/Image.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

constexpr Color setRowTitleColor = Color::rgb(51, 51, 51);
constexpr Color setLineColor = Color::rgb(230, 230, 230);

std::shared_ptr<SetTableViewCell> buildCell()
{
    const double w = Screen::main().size().width;
    const double h = SetTableViewCell::kRowHeight;
    auto cell = std::make_shared<SetTableViewCell>();
    cell->setFrame({ 0, 0, w, h });
    cell->setBackgroundColor(Color::whiteColor());
    auto& content = *cell->contentView();
    // Centred in the row: at a height of 45 the 22-point icon starts at y 11.5 and the 14-point
    // arrow below at 15.5.
    cell->leftImage = std::make_shared<ImageView>(Rect { 15, (h - 22) / 2, 22, 22 });
    cell->titleLB = std::make_shared<Label>(Rect { 50, 0, w - 180, h });
    cell->titleLB->setFont(Font::systemFont(15));
    cell->titleLB->setTextColor(setRowTitleColor);
    cell->rightImage = std::make_shared<ImageView>(Image::imageNamed("set-arrow"));
    cell->rightImage->setFrame({ w - 23, (h - 14) / 2, 8, 14 });
    // Ends at w - 30, which leaves 7 points before the arrow at w - 23.
    cell->rightLB = std::make_shared<Label>(Rect { w - 140, 0, 110, h });
    cell->lineView = std::make_shared<View>(Rect { 15, h - 0.5, w - 15, 0.5 });
    cell->lineView->setBackgroundColor(setLineColor);
    // The list's type is spelled out because its elements are pointers to different classes, from
    // which no common type could be deduced.
    for (const std::shared_ptr<View>& part : std::initializer_list<std::shared_ptr<View>> {
             cell->leftImage, cell->titleLB, cell->rightImage, cell->rightLB, cell->lineView })
        content.addSubview(part);
    return cell;
}

}

SetTableViewCell::SetTableViewCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

void SetTableViewCell::registerLayout()
{
    // The check allows repeated calls and keeps a builder already registered under the name.
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return Nib::Objects { buildCell() }; });
}

}
