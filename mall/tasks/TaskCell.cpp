/*
 * Builds a task row in code, with frames worked out once from the screen's width. This class has
 * no layout step of its own, so a later change of width does not move the parts. It leaves the
 * text, score and done mark empty for the code that shows the row.
 */
#include "mall/tasks/TaskCell.h"

#include "widgets/CouponNib.h"

#include "widgets/UITool.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo {

TaskCell::TaskCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<TaskCell> TaskCell::fromNib() { return loadCouponNib<TaskCell>(kNibName, &TaskCell::build); }

std::shared_ptr<TaskCell> TaskCell::build()
{
    const double w = Screen::main().size().width;
    auto cell = std::make_shared<TaskCell>();
    cell->setFrame({ 0, 0, w, kRowHeight });
    cell->contentView()->setFrame(cell->bounds());
    // The columns are counted from the right edge and the name takes what is left. On a 375 wide
    // screen the name spans 15 to 250, the mark 255 to 275, the score 280 to 340 and the arrow 350
    // to 358.
    cell->taskName = std::make_shared<Label>(Rect { 15, 0, w - 140, kRowHeight });
    cell->taskName->setFont(Font::systemFont(14));
    cell->taskName->setTextColor(Color::rgb(51, 51, 51));
    cell->completeIcon = std::make_shared<ImageView>(Rect { w - 120, (kRowHeight - 20) / 2, 20, 20 });
    cell->completeIcon->setContentMode(ContentMode::ScaleAspectFit);
    cell->addScore = std::make_shared<Label>(Rect { w - 95, 0, 60, kRowHeight });
    cell->addScore->setFont(Font::boldSystemFont(14));
    cell->addScore->setTextColor(UITool::mainYellowColor());
    cell->addScore->setTextAlignment(TextAlignment::Right);
    cell->arrow = std::make_shared<ImageView>(Rect { w - 25, (kRowHeight - 14) / 2, 8, 14 });
    cell->arrow->setImage(Image::imageNamed("set-arrow"));
    cell->arrow->setContentMode(ContentMode::ScaleAspectFit);
    // Lies on the row's last point, starts level with the name and runs to the right edge.
    auto line = std::make_shared<View>(Rect { 15, kRowHeight - 1, w - 15, 1 });
    line->setBackgroundColor(UITool::mainGrayColor());
    for (const std::shared_ptr<View>& part : { std::shared_ptr<View>(cell->taskName), std::shared_ptr<View>(cell->completeIcon),
             std::shared_ptr<View>(cell->addScore), std::shared_ptr<View>(cell->arrow), line })
        cell->contentView()->addSubview(part);
    return cell;
}

}
