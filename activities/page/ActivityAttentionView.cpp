/*
 * Builds a dark strip of six counters and fills it from an activity record. fromNib registers the
 * three layouts, which differ in width and font size, picks one by screen width and returns the
 * view made for it. The builder stores its labels in that view, and initData writes the counts
 * into them, so it can run again whenever the record changes.
 */
#include "activities/page/ActivityAttentionView.h"
#include "widgets/LastNibObject.h"

#include "core/StringUtil.h"

#include "platform/foundation/Format.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"

#include <algorithm>
#include <array>

namespace vorlo {

namespace {

constexpr const char* kAttentionSmall = "ActivityAttentionView";
constexpr const char* kAttentionMiddle = "ActivityAttentionView_6";
constexpr const char* kAttentionLarge = "ActivityAttentionView_6p";

// Two columns of three counters; wider layouts have more room and a larger font.
Nib::Objects buildAttentionCounters(double width, double fontSize)
{
    const double w = width - 20;
    const double rowHeight = 24;
    // Three rows of 24 with 8 points above and below make a height of 88.
    auto view = std::make_shared<ActivityAttentionView>(Rect { 0, 0, w, rowHeight * 3 + 16 });
    view->setBackgroundColor(Color::rgb(60, 60, 60, 0.9));
    std::array<std::shared_ptr<Label>*, 6> labels { &view->joinNum, &view->floorNum, &view->replyNum, &view->praiseNum, &view->attendNum,
        &view->browseNum };
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The index runs row by row: i % 2 picks the column and i / 2 the row. In the 375 layout w
        // is 355, so the columns start at 12 and 189.5.
        const double x = 12 + static_cast<double>(i % 2) * (w / 2);
        const double y = 8 + static_cast<double>(i / 2) * rowHeight;
        auto label = std::make_shared<Label>(Rect { x, y, w / 2 - 16, rowHeight });
        label->setFont(Font::systemFont(fontSize));
        label->setTextColor(Color::rgb(242, 208, 100));
        view->addSubview(label);
        *labels[i] = label;
    }
    return { view };
}

AttributedString attentionCounterText(const Label& label, const char* caption, std::size_t captionLength, long long count)
{
    // A negative count is raised to 0 first, since the cast to an unsigned type would turn it into
    // a huge number.
    const std::string text = format(caption, StringUtil::getStringByAmount(static_cast<std::uint64_t>(std::max(0LL, count))));
    TextAttributes own = TextAttributes::withFont(label.font());
    own.foregroundColor = label.textColor();
    AttributedString shown(text, own);
    shown.addForegroundColor({ 0, captionLength }, Color::whiteColor());
    return shown;
}

}

void ActivityAttentionView::registerLayouts()
{
    const std::array<std::pair<const char*, std::pair<double, double>>, 3> layouts { { { kAttentionSmall, { 320, 12 } }, { kAttentionMiddle, { 375, 13 } },
        { kAttentionLarge, { 414, 14 } } } };
    for (const auto& layout : layouts) {
        const auto look = layout.second;
        // The builder captures look by value because it runs after this loop has ended.
        if (!Nib::exists(layout.first))
            Nib::registerBuilder(layout.first, [look](Responder*) { return buildAttentionCounters(look.first, look.second); });
    }
}

std::string ActivityAttentionView::nibNameForWidth(double width)
{
    if (width <= 320)
        return kAttentionSmall;
    if (width <= 375)
        return kAttentionMiddle;
    return kAttentionLarge;
}

std::shared_ptr<ActivityAttentionView> ActivityAttentionView::fromNib(double width)
{
    registerLayouts();
    return lastNibObject<ActivityAttentionView>(nibNameForWidth(width));
}

void ActivityAttentionView::awakeFromNib()
{
    layer()->setCornerRadius(6);
    setClipsToBounds(true);
}

void ActivityAttentionView::initData(const ActivityMode& activity)
{
    // The length beside each caption counts the characters before %@, 4 for 总点赞数 and 3 for the
    // others. A changed caption needs its length changed too, or the white part ends in the wrong
    // place.
    const std::array<std::tuple<Label*, const char*, std::size_t, long long>, 6> rows { {
        { joinNum.get(), "参与数%@", 3, activity.activityPnumber },
        { floorNum.get(), "楼层数%@", 3, activity.floorNum },
        { replyNum.get(), "评论数%@", 3, activity.replyNum },
        { praiseNum.get(), "总点赞数%@", 4, activity.praiseNum },
        { attendNum.get(), "关注度%@", 3, activity.attentionNum },
        { browseNum.get(), "浏览数%@", 3, activity.browseNum },
    } };
    // A view made through its constructor alone has no labels yet, so null ones are skipped.
    for (const auto& [label, caption, length, count] : rows)
        if (label)
            label->setAttributedText(attentionCounterText(*label, caption, length, count));
}

}
