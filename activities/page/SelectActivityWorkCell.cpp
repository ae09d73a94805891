/*
 * Lays out one selectable work row: picture on the left, title and two lines of text in the
 * middle, choice mark on the right. fromNib registers the builder before loading from it, and the
 * builder fills the public members that the list later writes to. The constructor sets none of
 * them, so a row has to come from fromNib to be usable.
 */
#include "activities/page/SelectActivityWorkCell.h"
#include "widgets/LastNibObject.h"

#include "activities/ActivityWorkInfo.h"

#include "widgets/text/EmojiTextLabel.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

// The width is read from the main screen each time a cell is built, not at registration.
Nib::Objects buildSelectWorkCell()
{
    const double w = Screen::main().bounds().size.width;
    const double h = SelectActivityWorkCell::rowHeight;
    auto cell = std::make_shared<SelectActivityWorkCell>();
    cell->setFrame({ 0, 0, w, h });
    cell->contentView()->setFrame({ 0, 0, w, h });
    cell->workLogo = std::make_shared<ImageView>(Rect { 10, 10, 80, 80 });
    cell->workLogo->setContentMode(ContentMode::ScaleAspectFill);
    // Aspect fill lets a picture that is not square spill over its 80-point frame; clipping cuts
    // that off.
    cell->workLogo->setClipsToBounds(true);
    cell->workTitle = std::make_shared<Label>(Rect { 100, 14, w - 150, 20 });
    cell->workTitle->setFont(Font::systemFont(15));
    cell->workTitle->setTextColor(Color::white(0.2));
    cell->workContent = std::make_shared<EmojiTextLabel>(Rect { 100, 40, w - 150, 40 });
    cell->workContent->setFont(Font::systemFont(13));
    cell->workContent->setTextColor(Color::white(0.5));
    cell->workContent->setNumberOfLines(2);
    cell->workContent->setCustomEmojiRegex(ActivityWorkInfo::emotionPattern);
    cell->workContent->setCustomEmojiPlistName(ActivityWorkInfo::emotionList);
    // Centres the mark vertically: (100 - 22) / 2 puts it at 39.
    cell->selectIcon = std::make_shared<ImageView>(Rect { w - 40, (h - 22) / 2, 22, 22 });
    cell->selectIcon->setImage(Image::imageNamed("choose_01"));
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(cell->workLogo), std::shared_ptr<View>(cell->workTitle),
             std::shared_ptr<View>(cell->workContent), std::shared_ptr<View>(cell->selectIcon) })
        cell->contentView()->addSubview(view);
    return { cell };
}

}

SelectActivityWorkCell::SelectActivityWorkCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

// The name check makes repeated calls harmless, as fromNib calls this every time.
void SelectActivityWorkCell::registerLayout()
{
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return buildSelectWorkCell(); });
}

std::shared_ptr<SelectActivityWorkCell> SelectActivityWorkCell::fromNib()
{
    registerLayout();
    return lastNibObject<SelectActivityWorkCell>(kNibName);
}

}
