/*
 * Builds one ticket row in code and redraws it from a coupon record. fromNib passes build to the
 * nib loader; build makes the views, sized from the screen's width, and then calls awakeFromNib to
 * round the logo and badge and add the claim button and the stock bar. After that setModel may run
 * again whenever the row is reused. Taps are not handled here: fatchButton is public, and its
 * owner attaches the action.
 */
#include "mall/coupons/CouponRoomCell.h"

#include "mall/coupons/CouponProductType.h"
#include "mall/coupons/CustomSlider.h"
#include "widgets/CouponNib.h"

#include "core/stores/UserInfo.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

constexpr Color roomGrey = Color::rgb(135, 135, 135);

std::shared_ptr<Label> roomLabel(const Rect& frame, const Font& font, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

// The claim strip's frame by screen width.
Rect roomClaimFrame(double width)
{
    // The widths are matched exactly, so any width but 320 or 375 takes the last frame.
    if (width == 320)
        return { 276, 40, 31, 145 };
    if (width == 375)
        return { 326, 40, 35, 145 };
    return { 360, 40, 38, 145 };
}

double roomTitleWidth(double width) { return width == 320 ? 185 : width == 375 ? 200 : 215; }

}

CouponRoomCell::CouponRoomCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<CouponRoomCell> CouponRoomCell::fromNib() { return loadCouponNib<CouponRoomCell>(kNibName, &CouponRoomCell::build); }

std::shared_ptr<CouponRoomCell> CouponRoomCell::build()
{
    const double w = Screen::main().size().width;
    auto cell = std::make_shared<CouponRoomCell>();
    cell->setFrame({ 0, 0, w, kRowHeight });
    cell->contentView()->setFrame(cell->bounds());
    cell->backImage = std::make_shared<ImageView>(Rect { 8, 4, w - 16, kRowHeight - 8 });
    cell->titleLabel = roomLabel({ 20, 10, roomTitleWidth(w), 20 }, Font::boldSystemFont(15), Color::rgb(51, 51, 51));
    cell->logoImage = std::make_shared<ImageView>(Rect { 25, 52, 70, 70 });
    cell->redLabel = roomLabel({ 80, 46, 22, 22 }, Font::systemFont(12), Color::whiteColor());
    cell->redLabel->setBackgroundColor(Color::rgb(250, 80, 116));
    cell->redLabel->setTextAlignment(TextAlignment::Center);
    cell->moneyNumber = roomLabel({ 110, 55, w - 200, 56 }, Font::boldSystemFont(44), Color::whiteColor());
    cell->effectiveLB = roomLabel({ 25, 138, w - 90, 20 }, Font::systemFont(13), Color::whiteColor());
    cell->shoppingLB = roomLabel({ 25, 162, w - 90, 20 }, Font::systemFont(14), Color::whiteColor());
    // The order of adding is the order of stacking: the ticket image goes in first and lies
    // beneath, and the badge goes in last because it overlaps the logo (x 80 to 102 against 25 to
    // 95).
    for (std::shared_ptr<View> view : { std::shared_ptr<View>(cell->backImage), std::shared_ptr<View>(cell->titleLabel),
             std::shared_ptr<View>(cell->logoImage), std::shared_ptr<View>(cell->moneyNumber), std::shared_ptr<View>(cell->effectiveLB),
             std::shared_ptr<View>(cell->shoppingLB), std::shared_ptr<View>(cell->redLabel) })
        cell->contentView()->addSubview(view);
    // Must come after the views are made, because awakeFromNib reads the frames of the logo, the
    // badge and the title. A second call would add another button and another bar.
    cell->awakeFromNib();
    return cell;
}

void CouponRoomCell::awakeFromNib()
{
    const double w = Screen::main().size().width;
    logoImage->layer()->setCornerRadius(logoImage->frame().width() / 2);
    logoImage->setClipsToBounds(true);
    logoImage->layer()->setBorderColor(Color::whiteColor());
    logoImage->layer()->setBorderWidth(2);
    redLabel->layer()->setCornerRadius(redLabel->frame().width() / 2);
    redLabel->setClipsToBounds(true);

    fatchButton = std::make_shared<Button>(ButtonType::Custom, roomClaimFrame(w));
    fatchButton->setTitle("立即领取", ControlState::Normal);
    fatchButton->setTitleColor(Color::black(), ControlState::Normal);
    fatchButton->titleLabel()->setFont(Font::systemFont(18));
    fatchButton->titleLabel()->setTextAlignment(TextAlignment::Center);
    // Zero lines means no limit, so with word wrap the text runs down the narrow strip instead of
    // being cut after one line.
    fatchButton->titleLabel()->setNumberOfLines(0);
    fatchButton->titleLabel()->setLineBreakMode(LineBreakMode::WordWrap);
    contentView()->addSubview(fatchButton);

    const double titleWidth = titleLabel->frame().width();
    // At 320 points the bar begins at 205, where the title (20 + 185) ends, and is 103 wide. At
    // 375 it begins at 210 and is 155 wide, ending 10 points from the edge.
    const Rect bar = w == 320 ? Rect { 205, 10, w - 217, 20 } : Rect { titleWidth + 10, 10, w - titleWidth - 20, 20 };
    slider = std::make_shared<CustomSlider>(bar);
    contentView()->addSubview(slider);

    for (const auto& label : { effectiveLB, moneyNumber, redLabel })
        label->setAdjustsFontSizeToFitWidth(true);
}

std::string CouponRoomCell::titleText(const std::string& describe, double screenWidth)
{
    if (screenWidth == 320 && utf16Length(describe) >= 14)
        return utf16Prefix(describe, 13) + "...";
    return describe;
}

void CouponRoomCell::setModel(const CouponRoomModel& model)
{
    m_model = model;
    titleLabel->setText(titleText(json::text(model.use_describe), Screen::main().size().width));
    logoImage->setImageWithURL(UserInfo::getImgUrl(model.couponPic), Image::imageNamed("user-logo"));
    moneyNumber->setText(couponWholeYuan(model.couponPrice));
    effectiveLB->setText(format("有效期%@至%@", json::text(model.beginTime), json::text(model.endTime)));
    shoppingLB->setText(json::text(model.couponName));
    m_value = json::intValue(model.rate);
    slider->setLeftFrame(m_value);

    const long long already = json::integerValue(model.alreadyNum);
    const long long limit = json::integerValue(model.limitNum);
    // The ticket's colour hangs on the length of this text: exactly one UTF-16 unit gives purple,
    // anything else, an empty text included, gives blue.
    const char* ticket = utf16Length(json::text(model.relateProdout)) == 1 ? "CouponRoom_purple.png" : "couponRoom_blue.png";
    // Hidden first, since a reused cell may still show the last coupon's badge; just one branch
    // below brings it back.
    redLabel->setHidden(true);
    // The rate is tested first, so at 100 the ticket is grey and reads 已领完 even when already
    // equals limit. All three branches set image, title, colour and enabled state, because a
    // reused cell keeps what the last record left.
    if (m_value >= 100) {
        backImage->setImage(Image::imageNamed("coupon_gray.png"));
        fatchButton->setTitle("已领完", ControlState::Normal);
        fatchButton->setTitleColor(roomGrey, ControlState::Normal);
        fatchButton->setEnabled(false);
    } else if (already == limit) {
        backImage->setImage(Image::imageNamed(ticket));
        fatchButton->setTitle("已领取", ControlState::Normal);
        fatchButton->setTitleColor(roomGrey, ControlState::Normal);
        fatchButton->setEnabled(false);
    } else {
        backImage->setImage(Image::imageNamed(ticket));
        fatchButton->setTitle("立即领取", ControlState::Normal);
        fatchButton->setTitleColor(Color::black(), ControlState::Normal);
        fatchButton->setEnabled(true);
        // A limit of 1 shows no count. With a limit of 3 and 1 already claimed the badge reads 2;
        // the saturating calls keep extreme figures from wrapping on the way to int.
        if (limit != 1) {
            redLabel->setHidden(false);
            redLabel->setText(format("%d", saturating::toInt(saturating::subtract(limit, already))));
        }
    }
}

}
