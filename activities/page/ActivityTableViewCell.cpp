/*
 * Lays out an activity card in code and fills it from a record. buildViews places everything once,
 * with the upper part fixed by the screen width; after that only the description changes height,
 * and the grey band and the counter bar follow it. setModelData fills the card and moves those
 * two, while caculateCellHeight only fits the description and works out where the band would end.
 * Both go through fillSummary, so they get the same description height for the same record.
 */
#include "activities/page/ActivityTableViewCell.h"

#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

constexpr double kCardBarHeight = 40;
constexpr double kCardBandHeight = 10;
// Measured from the bottom of the description to the top of the band. The 40 point bar stands
// directly on the band, which leaves 5 points between the text and the bar.
constexpr double kCardBandGap = 45;
const Color kCardLineColor = Color::rgb(230, 230, 230);
const Color kCardDarkGrey = Color::white(0.33);

std::shared_ptr<Label> cardLabel(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<Label> cardTag(const Rect& frame, const Color& background)
{
    auto label = cardLabel(frame, 12, Color::whiteColor());
    label->setBackgroundColor(background);
    label->setTextAlignment(TextAlignment::Center);
    // Half the height gives round ends, 12 for a tag 24 high.
    label->layer()->setCornerRadius(frame.height() / 2);
    label->setClipsToBounds(true);
    return label;
}

std::shared_ptr<View> cardLine(const Rect& frame)
{
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(kCardLineColor);
    return view;
}

void cardMoveTo(View& view, double y)
{
    const Rect f = view.frame();
    view.setFrame({ f.minX(), y, f.width(), f.height() });
}

}

ActivityTableViewCell::ActivityTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    buildViews();
}

ActivityTableViewCell::ActivityTableViewCell(TableViewCellStyle style, std::string reuseIdentifier, bool)
    : ActivityTableViewCell(style, std::move(reuseIdentifier))
{
}

double ActivityTableViewCell::barInset(double width)
{
    // The widths are compared exactly, so any width other than 375 and 414, such as 390, gets 30.
    if (width == 375)
        return 50;
    if (width == 414)
        return 60;
    return 30;
}

void ActivityTableViewCell::buildViews()
{
    const double w = Screen::main().bounds().size.width;
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setFrame({ 0, 0, w, 400 });
    contentView()->setFrame({ 0, 0, w, 400 });
    auto& root = *contentView();
    // The picture's height is 0.56 of its width: on a 375 point screen 355 gives 198.8.
    const double pictureHeight = (w - 20) * 2.8 / 5;
    Image = std::make_shared<ImageView>(Rect { 10, 10, w - 20, pictureHeight });
    Image->setContentMode(ContentMode::ScaleAspectFill);
    Image->setClipsToBounds(true);
    root.addSubview(Image);
    // This frame is in the picture's own coordinates. The strip reaches 2 points below the
    // picture, and the picture's clipping cuts that off.
    title = cardLabel({ 0, pictureHeight - 30, w - 20, 32 }, 14, Color::whiteColor());
    title->setBackgroundColor(Color::rgb(40, 40, 40, 0.5));
    Image->addSubview(title);
    processBg = std::make_shared<ImageView>(Rect { 0, 20, 80, 30 });
    // The full name is needed because the member called Image hides the class of that name inside
    // this class.
    processBg->setImage(::vorlo::Image::imageNamed("activity-time-bg"));
    root.addSubview(processBg);
    process = cardLabel({ 0, 20, 75, 30 }, 12, Color::whiteColor());
    root.addSubview(process);

    const double tagTop = Image->frame().maxY() + 10;
    type1 = cardTag({ 10, tagTop, 60, 24 }, Color::rgb(27, 199, 107));
    type2 = cardTag({ type1->frame().maxX() + 10, tagTop, 60, 24 }, Color::rgb(57, 186, 245));
    timeTitle = cardLabel({ 10, type1->frame().maxY() + 15, w - 20, 21 }, 14, kCardDarkGrey);
    content = cardLabel({ 10, timeTitle->frame().maxY(), w - 20, 60 }, 14, kCardDarkGrey);
    content->setNumberOfLines(0);
    for (const auto& label : { type1, type2, timeTitle, content })
        root.addSubview(label);

    const double bandTop = content->frame().maxY() + kCardBandGap;
    sperateLine = std::make_shared<Label>(Rect { 0, bandTop, w, kCardBandHeight });
    sperateLine->setBackgroundColor(kCardLineColor);
    root.addSubview(sperateLine);
    bottomBg = std::make_shared<View>(Rect { 0, bandTop - kCardBarHeight, w, kCardBarHeight });
    bottomBg->setBackgroundColor(Color::whiteColor());
    bottomBg->addSubview(cardLine({ 0, 0, w, 0.8 }));
    bottomBg->addSubview(cardLine({ w / 2, 8, 0.8, 24 }));
    const double x0 = barInset(w);
    // Lays out icon, caption and number side by side from x. The number label is handed back
    // through the reference, as it is the only one of the three that setModelData fills later.
    auto counter = [&](double x, const char* icon, const char* caption, std::shared_ptr<Label>& number) {
        auto image = std::make_shared<ImageView>(Rect { x, 10, 20, 20 });
        image->setImage(::vorlo::Image::imageNamed(icon));
        bottomBg->addSubview(image);
        auto label = cardLabel({ x + 20, 10, 40, 20 }, 12, kCardDarkGrey);
        label->setText(caption);
        bottomBg->addSubview(label);
        number = cardLabel({ x + 60, 10, 50, 20 }, 12, UITool::mainRedColor());
        bottomBg->addSubview(number);
    };
    // The second counter repeats the first half a screen further right: at a width of 375 they
    // start at 50 and 237.5.
    counter(x0, "attendNum", "参与数", joinNum);
    counter(x0 + w / 2, "attend", "关注度", attendNum);
    root.addSubview(bottomBg);
}

std::string ActivityTableViewCell::badgeText(const ActivityMode& activity)
{
    if (activity.isOver != 0)
        return "  已结束";
    // leftTime is in seconds. The unit is the largest that fits, and the remainder adds one only
    // when it reaches the carry: 90000 seconds is a day and a full hour and reads as 2 days, while
    // 89999 reads as 1. In the same way 3660 seconds reads as 2 hours and 3659 as 1.
    const long long s = activity.leftTime;
    // Under a minute left still reads as one minute: the card never shows an empty badge.
    auto roundedUp = [s](long long unit, long long carry) { return static_cast<unsigned long>(s / unit + (s % unit >= carry ? 1 : 0)); };
    if (s >= 86400)
        return format("  剩 %lu 天", roundedUp(86400, 3600));
    if (s >= 3600)
        return format("  剩 %lu 小时", roundedUp(3600, 60));
    return format("  剩 %lu 分钟", roundedUp(60, 1));
}

std::string ActivityTableViewCell::summaryText(const std::string& resume)
{
    // The limit counts UTF-16 units and leaves out the dots, so a text of 51 units is shown as its
    // first 50 and three dots.
    if (utf16Length(resume) <= summaryLength)
        return resume;
    return utf16Prefix(resume, summaryLength) + "...";
}

void ActivityTableViewCell::fillBadge(const ActivityMode& activity)
{
    const std::string text = badgeText(activity);
    processBg->setImage(::vorlo::Image::imageNamed(activity.isOver != 0 ? "activity-time-bg-gray" : "activity-time-bg"));
    TextAttributes plain = TextAttributes::withFont(Font::systemFont(12));
    plain.foregroundColor = Color::whiteColor();
    AttributedString shown(text, plain);
    if (activity.isOver == 0) {
        // "  剩 " is four characters; the number follows up to the next space.
        const std::string rest = utf16SuffixFrom(text, 4);
        // find returns a byte offset while the range counts UTF-16 units; the two agree because
        // only ASCII digits come before the space. For "  剩 12 小时" the rest is "12 小时" and the
        // range is 4 with length 2.
        const std::size_t digits = rest.find(' ');
        const TextRange number { 4, digits == std::string::npos ? rest.size() : digits };
        shown.addForegroundColor(number, Color::rgb(242, 208, 100));
        shown.addFont(number, Font::systemFont(16));
    }
    process->setAttributedText(std::move(shown));
}

void ActivityTableViewCell::fillSummary(const std::string& resume)
{
    const double w = Screen::main().bounds().size.width;
    const Rect f = content->frame();
    // The frame goes back to full width and 60 points before each fit, so the result does not
    // depend on the text the card showed before.
    content->setFrame({ f.minX(), f.minY(), w - 20, 60 });
    content->setText(summaryText(resume));
    UITool::resizeLabel(*content);
}

void ActivityTableViewCell::setModelData(const std::optional<ActivityMode>& activity, const std::optional<IndexPath>&)
{
    if (!activity)
        return;
    const double w = Screen::main().bounds().size.width;
    // A record without a picture (a page opened before its detail came) asks for none.
    auto placeholder = ::vorlo::Image::imageNamed("default-dym-image");
    if (activity->activityPicture.empty()) {
        // A reused card may still be loading its previous picture, which could arrive later and
        // replace the placeholder.
        Image->cancelImageLoad();
        Image->setImage(placeholder);
    } else {
        Image->setImageWithURL(UserInfo::getImgUrl(activity->activityPicture), placeholder);
    }
    fillBadge(*activity);
    title->setText(format("  %@", activity->activityTitle));
    // Type 0 is pictures and type 1 is video; every other value is shown as a topic.
    type1->setText(activity->activityType == 0 ? " 晒图片" : activity->activityType == 1 ? " 晒视频" : " 话题");
    type2->setText(activity->activityLabel);
    timeTitle->setText(format("%@----%@", activity->activityStartTime, activity->activityEndTime));
    fillSummary(activity->activityResume);
    // The order matters: the description has to be fitted first, the band is placed from its
    // bottom, and the bar from the band.
    sperateLine->setFrame({ 0, content->frame().maxY() + kCardBandGap, w, kCardBandHeight });
    cardMoveTo(*bottomBg, sperateLine->frame().minY() - kCardBarHeight);
    // Negative counts become 0 before the unsigned cast, which would otherwise make them huge.
    joinNum->setText(StringUtil::getStringByAmount(static_cast<std::uint64_t>(std::max(0, activity->activityPnumber))));
    attendNum->setText(StringUtil::getStringByAmount(static_cast<std::uint64_t>(std::max(0, activity->attentionNum))));
}

double ActivityTableViewCell::caculateCellHeight(const std::optional<ActivityMode>& activity, int)
{
    if (!activity)
        return 0;
    // This resizes the description but leaves the band and the bar where they are; only
    // setModelData moves them. The sum still meets the bottom of the band, because 15 + 40 equals
    // the gap of 45 plus the band's 10.
    fillSummary(activity->activityResume);
    return content->frame().minY() + content->frame().height() + 15 + kCardBarHeight;
}

}
