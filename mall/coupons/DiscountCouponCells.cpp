/*
 * Draws the chooser's rows on one shared base: DiscountCouponCell makes, places and fills the
 * common views, and its two subclasses add the card's picture and, for a usable coupon, a choice
 * mark. The views are made without frames, so they have no place until layoutSubviews runs.
 * setModel ends in the modelDidChange hook, through which a subclass redraws its own part.
 */
#include "mall/coupons/DiscountCouponCells.h"

#include "widgets/CouponNib.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorlo {

namespace {

std::shared_ptr<Label> discountLabel(const Font& font, int lines = 1)
{
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clear());
    label->setNumberOfLines(lines);
    return label;
}

}

DiscountCouponCell::DiscountCouponCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    discountCouponImg = std::make_shared<ImageView>();
    discountPrice = discountLabel(Font::boldSystemFont(30));
    discountPrice->setAdjustsFontSizeToFitWidth(true);
    discountKind = discountLabel(Font::boldSystemFont(16));
    discountScope = discountLabel(Font::systemFont(13));
    discountTime = discountLabel(Font::systemFont(13));
    discountTime->setAdjustsFontSizeToFitWidth(true);
    for (std::shared_ptr<View> view : { std::shared_ptr<View>(discountCouponImg), std::shared_ptr<View>(discountPrice),
             std::shared_ptr<View>(discountKind), std::shared_ptr<View>(discountScope), std::shared_ptr<View>(discountTime) })
        contentView()->addSubview(view);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(Color::clear());
    contentView()->setBackgroundColor(Color::clear());
}

void DiscountCouponCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const Rect box = bounds();
    contentView()->setFrame(box);
    // The card's fold lies at two thirds of its height: value, name and scope above, dates below.
    discountCouponImg->setFrame({ 10, 6, box.width() - 20, kRowHeight - 12 });
    discountPrice->setFrame({ 26, 24, 96, 50 });
    // The 196 is 128 points before the text and 68 after it, which leaves room for the button the
    // usable cell puts 60 points from the right edge. At a width of 375 the text is 179 wide.
    const double textWidth = box.width() - 196;
    discountKind->setFrame({ 128, 22, textWidth, 22 });
    discountScope->setFrame({ 128, 52, textWidth, 20 });
    discountTime->setFrame({ 26, 100, box.width() - 52, 20 });
}

void DiscountCouponCell::setModel(const VLCanUsedCoupon& model)
{
    // Stored before the hook runs, because an override of modelDidChange reads model(). The cell
    // keeps its own copy, so a later change to the page's record shows after the next setModel.
    m_model = model;
    discountPrice->setText(format("¥ %d", json::intValue(model.price)));
    discountKind->setText(json::text(model.couponName));
    discountScope->setText(format("使用范围：%@", json::text(model.content)));
    discountTime->setText(format("使用期限：%@至%@", json::text(model.beginTime), json::text(model.endTime)));
    modelDidChange();
}

canUseDiscountTableViewCell::canUseDiscountTableViewCell()
    : DiscountCouponCell(kReuseIdentifier)
{
    discountCouponImg->setImage(Image::imageNamed("coupon_my_coupon_purple"));
    choseButton = std::make_shared<Button>(ButtonType::Custom);
    // The button is a mark, not a control: with interaction off, a touch on it is left to the row.
    choseButton->setUserInteractionEnabled(false);
    contentView()->addSubview(choseButton);
}

std::shared_ptr<canUseDiscountTableViewCell> canUseDiscountTableViewCell::fromNib()
{
    return loadCouponNib<canUseDiscountTableViewCell>(kNibName, [] { return std::make_shared<canUseDiscountTableViewCell>(); });
}

void canUseDiscountTableViewCell::layoutSubviews()
{
    DiscountCouponCell::layoutSubviews();
    choseButton->setFrame({ bounds().width() - 60, 36, 30, 30 });
}

void canUseDiscountTableViewCell::modelDidChange()
{
    // Both the image and the selected state are set for either value, so a reused cell does not
    // keep the last coupon's mark.
    const bool chosen = model().isSelected;
    choseButton->setImage(Image::imageNamed(chosen ? "choose_02.png" : "u3645.png"), ControlState::Normal);
    choseButton->setSelected(chosen);
}

NotUseDiscountCell::NotUseDiscountCell()
    : DiscountCouponCell(kReuseIdentifier)
{
    // modelDidChange is not overridden in this class, so isSelected has no effect on how the row
    // looks.
    discountCouponImg->setImage(Image::imageNamed("coupon_my_coupon_grey.png"));
}

std::shared_ptr<NotUseDiscountCell> NotUseDiscountCell::fromNib()
{
    return loadCouponNib<NotUseDiscountCell>(kNibName, [] { return std::make_shared<NotUseDiscountCell>(); });
}

}
