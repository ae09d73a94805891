/*
 * Builds the row that divides a comment list from code instead of a layout file, and registers
 * that builder under the nib name so the row loads like any other layout. Registration has to
 * precede the lookup, and fromNib sees to that itself.
 */
#include "activities/messages/ActivityCommentTimeLine.h"

#include "widgets/LastNibObject.h"

#include "widgets/UITool.h"

#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

constexpr double kTimeLineDot = 8;

Nib::Objects buildTimeLine()
{
    const double w = Screen::main().bounds().size.width;
    const double h = ActivityCommentTimeLine::rowHeight;
    auto cell = std::make_shared<ActivityCommentTimeLine>();
    cell->setFrame({ 0, 0, w, h });
    cell->contentView()->setFrame({ 0, 0, w, h });
    auto line = std::make_shared<View>(Rect { 15, h / 2, w - 30, 1 });
    line->setBackgroundColor(UITool::mainGrayColor());
    cell->contentView()->addSubview(line);
    // The extra 0.5 centres the dot on the thickness of the line: the line covers y 27 to 28 and
    // the dot y 23.5 to 31.5, both centred on 27.5.
    auto dot = std::make_shared<View>(Rect { (w - kTimeLineDot) / 2, (h - kTimeLineDot) / 2 + 0.5, kTimeLineDot, kTimeLineDot });
    dot->setBackgroundColor(UITool::mainBlueColor());
    dot->layer()->setCornerRadius(kTimeLineDot / 2);
    cell->contentView()->addSubview(dot);
    return { cell };
}

}

ActivityCommentTimeLine::ActivityCommentTimeLine()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

void ActivityCommentTimeLine::registerLayout()
{
    // A registration already there is kept, so fromNib can call this each time.
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return buildTimeLine(); });
}

std::shared_ptr<ActivityCommentTimeLine> ActivityCommentTimeLine::fromNib()
{
    registerLayout();
    return lastNibObject<ActivityCommentTimeLine>(kNibName);
}

}
