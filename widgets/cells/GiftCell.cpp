/*
 * Builds the product row in code and hands it out through fromNib, which passes the builder to
 * loadCouponNib under the layout's name. The builder creates and places the views, then calls
 * awakeFromNib for the rounding and clipping. Picture, texts and the tag's visibility are left to
 * the caller.
 */
#include "widgets/cells/GiftCell.h"

#include "widgets/CouponNib.h"

#include "widgets/UITool.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace vorlo {

GiftCell::GiftCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

std::shared_ptr<GiftCell> GiftCell::fromNib()
{
    return loadCouponNib<GiftCell>(kNibName, [] {
        const double w = Screen::main().size().width;
        auto cell = std::make_shared<GiftCell>();
        cell->setFrame({ 0, 0, w, kRowHeight });
        cell->contentView()->setFrame(cell->bounds());
        cell->pic = std::make_shared<ImageView>(Rect { 15, 15, 80, 80 });
        cell->tagLabel = std::make_shared<Label>(Rect { 105, 18, 36, 18 });
        cell->tagLabel->setFont(Font::systemFont(11));
        cell->tagLabel->setTextColor(Color::whiteColor());
        cell->tagLabel->setBackgroundColor(UITool::mainRedColor());
        cell->tagLabel->setTextAlignment(TextAlignment::Center);
        // Starts 6 points after the tag, which ends at 141, and stops 15 short of the right edge:
        // 147 + (w - 162) = w - 15.
        cell->title = std::make_shared<Label>(Rect { 147, 16, w - 162, 22 });
        cell->title->setFont(Font::systemFont(15));
        cell->title->setTextColor(Color::rgb(51, 51, 51));
        cell->score = std::make_shared<Label>(Rect { 105, 66, w - 120, 22 });
        cell->score->setFont(Font::systemFont(15));
        cell->score->setTextColor(UITool::mainRedColor());
        for (std::shared_ptr<View> view : std::initializer_list<std::shared_ptr<View>> { cell->pic, cell->tagLabel, cell->title, cell->score })
            cell->contentView()->addSubview(view);
        // Called once the views exist, because it dereferences the tag and the picture.
        cell->awakeFromNib();
        return cell;
    });
}

void GiftCell::awakeFromNib()
{
    // The corner radius needs the clipping below to cut the tag's red background.
    tagLabel->layer()->setCornerRadius(4);
    tagLabel->setClipsToBounds(true);
    pic->setClipsToBounds(true);
}

}
