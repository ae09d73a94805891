/*
 * Builds a tile from a rounded picture and a title laid over it, both public so that the screen
 * showing the tile fills them directly. The constructor sets looks only; all frames come from
 * layoutSubviews, so the tile follows whatever size the list gives it.
 */
#include "mall/coupons/MycouponViewCell.h"

#include "widgets/CouponNib.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace vorlo {

MycouponViewCell::MycouponViewCell()
{
    backImage = std::make_shared<ImageView>();
    backImage->setContentMode(ContentMode::ScaleToFill);
    // The corner radius shows on the picture only because the content is clipped to the bounds.
    backImage->setClipsToBounds(true);
    backImage->layer()->setCornerRadius(6);
    title = std::make_shared<Label>();
    title->setFont(Font::boldSystemFont(22));
    title->setTextColor(Color::whiteColor());
    title->setBackgroundColor(Color::clear());
    // The picture goes in first so that the title is drawn above it.
    contentView()->addSubview(backImage);
    contentView()->addSubview(title);
}

std::shared_ptr<MycouponViewCell> MycouponViewCell::fromNib()
{
    return loadCouponNib<MycouponViewCell>(kNibName, [] { return std::make_shared<MycouponViewCell>(); });
}

void MycouponViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const Rect box = bounds();
    contentView()->setFrame(box);
    backImage->setFrame(box);
    // A tile 355 wide gives a title 315 wide, 20 in from each side.
    title->setFrame({ 20, 14, box.width() - 40, 30 });
}

}
