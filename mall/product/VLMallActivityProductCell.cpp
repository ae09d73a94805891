/*
 * Lays out and fills one row of the mall's activity list, for a lottery or a rush-buy record. The
 * factory creates the views once, at places worked out from the screen width; setData then refills
 * them for each record, first undoing what an earlier one may have changed, and hands over to the
 * lottery or the rush filling. Both fillings derive the info strip's top from pictureHeight again,
 * so their geometry and that of setupSubviews must change together. No timer runs here: the time
 * left and the winner shown move on only when setData is called with changed values.
 */
#include "mall/product/VLMallActivityProductCell.h"

#include "mall/product/GiftInfo.h"

#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"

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
#include "platform/ui/ViewAnimation.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr const char* kLotteryTips = "请在个人中心预填收货地址\n参与次数为所有用户抽奖次数合计\n总抽奖次数越多，抽中该奖品的几率越大";
constexpr const char* kRushTips = "请在个人中心预填收货地址\n倒计时结束后开始抢购礼品\n15分钟内付款完成即为成功抢购";

std::shared_ptr<Label> stripLabel(const Rect& frame, double fontSize)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clear());
    return label;
}

}

VLMallActivityProductCell::VLMallActivityProductCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

// Cells have to come from here: the constructor creates no subviews, and setData uses them without
// a check.
std::shared_ptr<VLMallActivityProductCell> VLMallActivityProductCell::initWithReuseIndentifier(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<VLMallActivityProductCell>(reuseIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setupSubviews();
    return cell;
}

// Width 320 gives 300 * 0.6 = 180; width 375 gives 355 * 0.56 = 198.8, cut to 198 so that the
// frames below start on whole points.
double VLMallActivityProductCell::pictureHeight(double w) { return std::floor((w - 20) * (w <= 320 ? 0.6 : 0.56)); }

void VLMallActivityProductCell::setupSubviews()
{
    const double w = Screen::main().size().width;
    const double h = pictureHeight(w);
    // Top of the info strip in cell coordinates. The picture starts at 10, so a strip of 60 points
    // from h - 50 ends exactly at the picture's lower edge, h + 10. At width 375 that is 148 to
    // 208.
    const double b = h - 50;
    setFrame({ 0, 0, w, h + 10 });
    contentView()->setFrame(bounds());

    productImage = std::make_shared<ImageView>(Rect { 10, 10, w - 20, h });
    productImage->setContentMode(ContentMode::ScaleAspectFill);
    productImage->setClipsToBounds(true);
    productImage->setImage(Image::imageNamed("default-dym-image"));

    rightTagButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 55, 10, 45, 45 });
    rightTagButton->setBackgroundImage(Image::imageNamed("lottery-icon-3"), ControlState::Normal);

    // The dark box and its text are siblings with one frame; showTagTips has to switch them
    // together.
    const Rect tipsFrame { 50, 30, w - 100, w <= 320 ? 78.0 : 90.0 };
    tagTipsLayer = std::make_shared<View>(tipsFrame);
    tagTipsLayer->setBackgroundColor(Color::black().withAlpha(0.5));
    tagTipsLayer->layer()->setCornerRadius(8);
    tagTipsLayer->setHidden(true);
    tagTips = stripLabel(tipsFrame, 12);
    tagTips->setTextAlignment(TextAlignment::Center);
    tagTips->setNumberOfLines(0);
    tagTips->setHidden(true);

    bottomInfoView = std::make_shared<View>(Rect { 10, b, w - 20, 60 });
    bottomInfoView->setBackgroundColor(Color::black().withAlpha(0.5));

    // Kept as a member because it is the ticker's resting place, to which fillLottery and
    // animateTicker bring the label back. It ends 3 points above the strip.
    m_rushInfoFrame = { w - 110, b - 25, 90, 22 };
    rushInfo = stripLabel(m_rushInfoFrame, 11);
    rushInfo->setBackgroundColor(Color::black().withAlpha(0.5));
    // Half of the 22 point height, which gives round ends.
    rushInfo->layer()->setCornerRadius(11);
    rushInfo->setClipsToBounds(true);
    rushInfo->setTextAlignment(TextAlignment::Center);

    // Kept because fillLottery fits the label to its text, and setData has to restore this frame
    // for the next record.
    m_leftTimeFrame = { w - 90, b + 3, 70, 25 };
    leftTime = stripLabel(m_leftTimeFrame, 12);
    leftTime->setTextAlignment(TextAlignment::Right);
    productName = stripLabel({ 20, b + 3, w - 110, 25 }, 13);
    priceIcon = std::make_shared<ImageView>(Rect { 20, b + 32, 20, 20 });
    priceIcon->setImage(Image::imageNamed("person_center_gold"));
    rushButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 80, b + 29, 60, 28 });
    rushButton->setBackgroundImage(Image::imageNamed("lottery-icon-1"), ControlState::Normal);
    productPrice = stripLabel({ 40, b + 26, w - 130, 30 }, 13);

    // The order is the stacking order: the picture lies at the bottom, the strip under its labels
    // and button, and the tips over everything else.
    for (std::shared_ptr<View> view : std::initializer_list<std::shared_ptr<View>> { productImage, bottomInfoView, rushInfo, leftTime,
             productName, priceIcon, rushButton, productPrice, rightTagButton, tagTipsLayer, tagTips })
        contentView()->addSubview(view);
}

void VLMallActivityProductCell::setData(const Json& gift, const IndexPath&, bool showAnimation)
{
    // Anything but an object leaves the row as it was, with the previous record's content.
    if (!gift.is_object())
        return;
    // A reused cell may still have a lottery row's fitted frame, a visible ticker or a disabled
    // button. The fillings rely on this reset: fillRush never touches the ticker, and its
    // countdown branch leaves the button's state alone.
    leftTime->setFrame(m_leftTimeFrame);
    rushInfo->setHidden(true);
    rushButton->setEnabled(true);

    productName->setText(GiftInfo::shownName(gift));
    productImage->setImageWithURL(UserInfo::getImgUrl(json::member(gift, "thumbnail")), Image::imageNamed("default-dym-image640x360"));
    showTagTips(json::boolValue(gift, "showTip"));
    setTipsText(GiftInfo::isLottery(gift) ? kLotteryTips : kRushTips);
    if (GiftInfo::isLottery(gift))
        fillLottery(gift, showAnimation);
    else
        fillRush(gift);
}

void VLMallActivityProductCell::setTipsText(const std::string& text)
{
    ParagraphStyle style;
    style.alignment = TextAlignment::Center;
    style.lineSpacing = Screen::main().size().width > 320 ? 2 : 1.5;
    style.lineHeightMultiple = 1.2;
    TextAttributes attributes = TextAttributes::withFont(Font::systemFont(12));
    attributes.foregroundColor = Color::whiteColor();
    attributes.paragraphStyle = style;
    tagTips->setAttributedText(AttributedString(text, attributes));
}

void VLMallActivityProductCell::showTagTips(bool show)
{
    tagTips->setHidden(!show);
    tagTipsLayer->setHidden(!show);
}

// Builds "first  second  third" with the first part large, the second struck through and the count
// red. With "500", "1000" and "12" in the lottery format the line is 17 units long: the strike
// starts at 5 and the red at 14. An empty count leaves out the third part.
AttributedString VLMallActivityProductCell::priceLine(const std::string& first, const std::string& second, const std::string& count,
    const std::string& thirdFormat)
{
    const std::string third = count.empty() ? std::string() : format(thirdFormat, count);
    TextAttributes plain = TextAttributes::withFont(Font::systemFont(13));
    plain.foregroundColor = Color::whiteColor();
    AttributedString line(first + "  " + second + "  " + third, plain);
    // The ranges count UTF-16 units, so byte lengths would misplace them as soon as a text is not
    // plain ASCII.
    const std::size_t firstLength = utf16Length(first);
    const std::size_t secondLength = utf16Length(second);
    line.addFont({ 0, firstLength }, Font::systemFont(22));
    // Skips the two spaces after the first part and runs one unit beyond the second. Two spaces
    // always follow it, so the range stays inside the line even without a third part.
    line.addStrikethrough({ firstLength + 2, secondLength + 1 }, Color::whiteColor());
    if (!third.empty()) {
        const std::size_t countLength = utf16Length(count);
        // Counts back from the end, which requires the format to have exactly one unit after the
        // count, as both formats passed here do.
        line.addForegroundColor({ line.length() - 1 - countLength, countLength }, GiftInfo::kMallRed);
    }
    return line;
}

void VLMallActivityProductCell::fillLottery(const Json& gift, bool showAnimation)
{
    const double w = Screen::main().size().width;
    const double b = pictureHeight(w) - 50;
    priceIcon->setImage(Image::imageNamed("person_center_gold"));
    rightTagButton->setBackgroundImage(Image::imageNamed("lottery-icon-3"), ControlState::Normal);
    const bool canBuy = json::boolValue(gift, "canBuy");
    rushButton->setBackgroundImage(Image::imageNamed(canBuy ? "lottery-icon-1" : "lottery-icon-2"), ControlState::Normal);
    rushButton->setEnabled(canBuy);

    const long long drawn = json::integerValue(gift, "convertNum");
    // A count below 1 goes in as empty text, so the row shows no drawn part instead of a zero.
    productPrice->setAttributedText(priceLine(format("%d", json::intValue(gift, "pscore")), format("%d", json::intValue(gift, "oscore")),
        drawn >= 1 ? format("%d", drawn) : std::string(), "已抽中%@个"));

    // The number shown is the sum of "inum" and "pnum", 100 and 5 giving 105; the addition
    // saturates, so huge values cannot overflow.
    leftTime->setText(format("%ld次参与", saturating::add(json::integerValue(gift, "inum"), json::integerValue(gift, "pnum"))));
    // The label has to be fitted before its width is read. With a text 60 wide on a 375 point
    // screen it becomes 70 wide from x 285, and the name gets 265 from x 20, so the two meet
    // without overlapping.
    UITool::resizeLabelWidth(*leftTime);
    const double textWidth = leftTime->frame().size.width;
    leftTime->setFrame({ w - 20 - (textWidth + 10), b + 3, textWidth + 10, 25 });
    productName->setFrame({ 20, b + 3, w - 40 - (textWidth + 10), 25 });

    const Json& names = json::member(gift, "lotteryNames");
    // Without winners the ticker stays hidden, as setData left it.
    if (!names.is_array() || names.empty())
        return;
    rushInfo->setHidden(false);
    // A negative index counts as 0, and one past the end starts again at the first name, so a list
    // that has become shorter is never read out of range.
    std::size_t index = static_cast<std::size_t>(std::max(0LL, json::integerValue(gift, "currentlotteryNameIndex")));
    if (index >= names.size())
        index = 0;
    const std::string shown = GiftInfo::maskedName(json::text(names[index])) + "已抽中！";
    TextAttributes attributes = TextAttributes::withFont(Font::systemFont(11));
    attributes.foregroundColor = Color::whiteColor();
    AttributedString ticker(shown, attributes);
    // The four units are the fixed ending "已抽中！"; for "a***b" they start at 5. Another ending
    // needs another length.
    ticker.addForegroundColor({ ticker.length() - 4, 4 }, GiftInfo::kMallRed);
    rushInfo->setAttributedText(ticker);
    // An earlier animation may have left the label displaced or transparent, so both are put right
    // even when nothing is animated now.
    rushInfo->setFrame(m_rushInfoFrame);
    rushInfo->setAlpha(1);
    if (showAnimation)
        animateTicker();
}

// Moves the ticker in two steps of 0.2 s: up 15 points while fading out, then from 30 points below
// its place back up while fading in. At width 375 its y goes from 123 to 108, jumps to 153 and
// returns to 123.
void VLMallActivityProductCell::animateTicker()
{
    const Rect home = m_rushInfoFrame;
    // The blocks hold the label weakly, so a running animation does not keep it alive after the
    // cell is gone.
    std::weak_ptr<Label> weakInfo = rushInfo;
    ViewAnimation::animate(0.2, 0, 0,
        [weakInfo, home] {
            if (auto info = weakInfo.lock()) {
                info->setFrame({ home.origin.x, home.origin.y - 15, home.size.width, home.size.height });
                info->setAlpha(0);
            }
        },
        [weakInfo, home](bool) {
            // Runs whether or not the first step finished, because that step leaves the label
            // transparent and this one makes it visible again.
            auto info = weakInfo.lock();
            if (!info)
                return;
            info->setFrame({ home.origin.x, home.origin.y + 30, home.size.width, home.size.height });
            ViewAnimation::animate(0.2, 0, 0, [weakInfo, home] {
                if (auto again = weakInfo.lock()) {
                    again->setFrame(home);
                    again->setAlpha(1);
                }
            });
        });
}

void VLMallActivityProductCell::fillRush(const Json& gift)
{
    const double w = Screen::main().size().width;
    const double b = pictureHeight(w) - 50;
    rightTagButton->setBackgroundImage(Image::imageNamed("rush-icon-3"), ControlState::Normal);
    priceIcon->setImage(Image::imageNamed("money-icon"));

    const long long left = json::integerValue(gift, "leftTime");
    // The count depends on the time left: at exactly 0, also read when "leftTime" is absent,
    // "originalNum" is added to "convertNum"; below 0 "convertNum" stands alone; before the start
    // it stays 0 and is not shown. With 20 and 5 that makes 25, 5 and 0.
    long long sold = 0;
    if (left == 0)
        sold = saturating::add(json::integerValue(gift, "originalNum"), json::integerValue(gift, "convertNum"));
    else if (left < 0)
        sold = json::integerValue(gift, "convertNum");
    productPrice->setAttributedText(priceLine(json::text(gift, "rushPrice"), json::text(gift, "originalPrice"),
        sold >= 1 ? format("%d", sold) : std::string(), "已抢%@个"));

    const bool canBuy = json::boolValue(gift, "canBuy");
    if (canBuy && left >= 1) {
        rushButton->setBackgroundImage(Image::imageNamed("rush-icon-2"), ControlState::Normal);
        // 3725 seconds read "01 : 02 : 05". Hours are not turned into days, so 90000 seconds read
        // "25 : 00 : 00".
        leftTime->setText(format("%02lu : %02lu : %02lu", left / 3600, (left % 3600) / 60, left % 60));
        // Ends at w - 90, where the time label's restored frame begins.
        productName->setFrame({ 20, b + 3, w - 110, 25 });
        return;
    }
    // Reached when no countdown is shown, so "canBuy" alone decides picture and state.
    rushButton->setBackgroundImage(Image::imageNamed(canBuy ? "rush-icon-1" : "rush-icon-2"), ControlState::Normal);
    rushButton->setEnabled(canBuy);
    leftTime->setText({});
    // With the time text emptied the name may use the whole width of the strip, less 10 points on
    // either side.
    productName->setFrame({ 20, b + 3, w - 40, 25 });
}

}
