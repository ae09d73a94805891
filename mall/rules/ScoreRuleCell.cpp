/*
 * Builds a table row in code, three text columns above a grey line, and leaves the texts for the
 * caller to fill in.
 */
#include "mall/rules/ScoreRuleCell.h"

#include "widgets/CouponNib.h"

#include "widgets/UITool.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo {

ScoreRuleCell::ScoreRuleCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

// build is passed along with the layout's name as the function that makes the cell.
std::shared_ptr<ScoreRuleCell> ScoreRuleCell::fromNib() { return loadCouponNib<ScoreRuleCell>(kNibName, &ScoreRuleCell::build); }

std::shared_ptr<ScoreRuleCell> ScoreRuleCell::build()
{
    const double w = Screen::main().size().width;
    auto cell = std::make_shared<ScoreRuleCell>();
    cell->setFrame({ 0, 0, w, kRowHeight });
    cell->contentView()->setFrame(cell->bounds());
    auto column = [&](double x, double width, TextAlignment alignment, const Color& colour) {
        auto label = std::make_shared<Label>(Rect { x, 0, width, kRowHeight });
        label->setFont(Font::systemFont(14));
        label->setTextColor(colour);
        label->setTextAlignment(alignment);
        label->setNumberOfLines(2);
        cell->contentView()->addSubview(label);
        return label;
    };
    // At width 375 the columns run from 15 to 187.5, 262.5 and 360, so they meet without overlap
    // and leave 15 on both sides.
    cell->name = column(15, w * 0.5 - 15, TextAlignment::Left, Color::rgb(51, 51, 51));
    cell->score = column(w * 0.5, w * 0.2, TextAlignment::Center, UITool::mainYellowColor());
    cell->limit = column(w * 0.7, w * 0.3 - 15, TextAlignment::Right, Color::white(0.5));
    // Takes the last point of the row: y 49 of 50.
    auto line = std::make_shared<View>(Rect { 15, kRowHeight - 1, w - 30, 1 });
    line->setBackgroundColor(UITool::mainGrayColor());
    cell->contentView()->addSubview(line);
    return cell;
}

}
