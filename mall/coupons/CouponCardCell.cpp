/*
 * Lays out and fills the two kinds of coupon card. The base constructor creates the subviews in
 * stacking order, layoutSubviews places them from the cell's current bounds, and fillCard writes
 * the parts both cards share. Each setModel calls fillCard first and then sets its own background
 * and stamp state, so a reused cell does not keep those of its previous coupon.
 */
#include "mall/coupons/CouponCardCell.h"

#include "mall/coupons/CouponProductType.h"
#include "widgets/CouponNib.h"

#include "core/stores/UserInfo.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace vorlo {

namespace {

std::shared_ptr<Label> cardLabel(const Font& font)
{
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clear());
    return label;
}

// A value of 0 or 1 picks one of two pictures; any other keeps what the view shows.
void cardPicture(ImageView& view, const Json& value, const char* forZero, const char* forOne)
{
    // Null, booleans, arrays and objects are turned away, so only a number or a text is compared:
    // 1 and "1" both pick forOne, while 2 changes nothing.
    if (!value.is_number() && !value.is_string())
        return;
    const std::string text = json::text(value);
    if (text == "0")
        view.setImage(Image::imageNamed(forZero));
    else if (text == "1")
        view.setImage(Image::imageNamed(forOne));
}

}

CouponCardCell::CouponCardCell()
{
    backImage = std::make_shared<ImageView>();
    logoImage = std::make_shared<ImageView>(Rect { 22, 44, 72, 72 });
    // Half of the 72-point side, so together with the clipping the square picture shows as a
    // circle.
    logoImage->layer()->setCornerRadius(36);
    logoImage->setClipsToBounds(true);
    logoImage->layer()->setBorderColor(Color::whiteColor());
    logoImage->layer()->setBorderWidth(3);
    priceLB = cardLabel(Font::boldSystemFont(48));
    // The 48-point figure has a frame only 110 points wide, so a longer price shrinks to fit.
    priceLB->setAdjustsFontSizeToFitWidth(true);
    couponNameLB = cardLabel(Font::systemFont(16));
    timeLabel = cardLabel(Font::systemFont(13));
    overdueImage = std::make_shared<ImageView>();
    overdueImage->setContentMode(ContentMode::ScaleAspectFit);
    // Order matters: backImage goes in first and lies under the rest, overdueImage goes in last
    // and lies on top.
    for (std::shared_ptr<View> view : { std::shared_ptr<View>(backImage), std::shared_ptr<View>(logoImage), std::shared_ptr<View>(priceLB),
             std::shared_ptr<View>(couponNameLB), std::shared_ptr<View>(timeLabel), std::shared_ptr<View>(overdueImage) })
        contentView()->addSubview(view);
}

void CouponCardCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const Rect box = bounds();
    contentView()->setFrame(box);
    backImage->setFrame(box);
    priceLB->setFrame({ 112, 40, 110, 60 });
    // Leaves 18 points free on the right: a 355-point card gives a width of 225, from 112 to 337.
    couponNameLB->setFrame({ 112, 100, box.width() - 130, 22 });
    timeLabel->setFrame({ 22, 150, box.width() - 44, 20 });
    // Tied to the right edge: on a 355-point card it runs from 253 to 333, 22 points short of the
    // edge.
    overdueImage->setFrame({ box.width() - 102, 24, 80, 80 });
}

void CouponCardCell::fillCard(const MyCouponModel& model)
{
    // The cell keeps its own copy, so model() does not depend on the list's storage after a
    // reload.
    m_model = model;
    logoImage->setImageWithURL(UserInfo::getImgUrl(model.couponPhoto), Image::imageNamed("user-logo"));
    priceLB->setText(couponWholeYuan(model.couponPrice));
    couponNameLB->setText(json::text(model.couponName));
    timeLabel->setText(format("有效期%@至%@", json::text(model.beginTime), json::text(model.endTime)));
}

std::shared_ptr<VLCouponViewCell> VLCouponViewCell::fromNib()
{
    return loadCouponNib<VLCouponViewCell>(kNibName, [] {
        return std::make_shared<VLCouponViewCell>();
    });
}

void VLCouponViewCell::setModel(const MyCouponModel& model)
{
    fillCard(model);
    m_type = CouponUseType::wrap(model.type);
    // A reused card starts from the layout's picture, so another value shows that one.
    backImage->setImage(Image::imageNamed(kLayoutBackground));
    cardPicture(*backImage, model.couponType, "coupon_my_coupon_purple", "coupon_my_coupon_blue.png");
    overdueImage->setHidden(true);
}

std::shared_ptr<VLHistoryViewCell> VLHistoryViewCell::fromNib()
{
    return loadCouponNib<VLHistoryViewCell>(kNibName, [] {
        return std::make_shared<VLHistoryViewCell>();
    });
}

void VLHistoryViewCell::setModel(const MyCouponModel& model)
{
    fillCard(model);
    backImage->setImage(Image::imageNamed("coupon_my_coupon_grey.png"));
    // Set on every call, because cardPicture leaves the view alone for values other than 0 and 1
    // and a reused cell would keep its last stamp.
    overdueImage->setImage(Image::imageNamed(kLayoutStamp));
    cardPicture(*overdueImage, model.overUsed, "use.png", "use1.png");
}

}
