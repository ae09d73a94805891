/*
 * Assembles the activity page's header: the activity card at the top, a bar of three tabs under
 * it, a bar of three sort buttons under that, and a counter strip that a tap shows or hides.
 * m_height, the visible height of the card, is the shared value from which both bars and the
 * header's own height are worked out. updateActivityInfo refreshes the texts and then recomputes
 * it. Button tags carry the index that the two highlight methods compare with.
 */
#include "activities/page/ActivityWorkHeadView.h"

#include "activities/page/ActivityAttentionView.h"
#include "activities/page/ActivityTableViewCell.h"

#include "core/StringUtil.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <array>

namespace vorlo {

namespace {

const Color kHeadGroupedBackground = Color::rgb(239, 239, 244);

std::string headAttentionText(const ActivityMode& activity)
{
    return format("关注度%@", StringUtil::getStringByAmount(static_cast<std::uint64_t>(std::max(0, activity.attentionNum))));
}

// The tag is the button's index in its bar, from 0, and has to match the index passed to the
// highlight methods.
std::shared_ptr<Button> headBarButton(const Rect& frame, int tag, const char* title, double fontSize)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTag(tag);
    button->setTitle(title, ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(fontSize));
    button->setTitleColor(Color::black(), ControlState::Normal);
    return button;
}

}

ActivityWorkHeadView::ActivityWorkHeadView(const ActivityMode& activity)
{
    setupSubviews(activity);
}

void ActivityWorkHeadView::setupSubviews(const ActivityMode& activity)
{
    const double w = Screen::main().bounds().size.width;
    cell = std::make_shared<ActivityTableViewCell>(TableViewCellStyle::Value1, "cell", true);
    cell->setModelData(activity, std::nullopt);
    // The card is filled first and measured next. Its frame is then made shorter than the measured
    // height by cardHiddenBottom, and clipping hides whatever lies below.
    m_height = cell->caculateCellHeight(activity, 0) - cardHiddenBottom;
    cell->setFrame({ 0, 0, w, m_height });
    cell->setClipsToBounds(true);

    // The attention line shares its y with the card's first tag. That y depends on the screen
    // width alone and not on the description, so the line stays in place when the record changes.
    const double lineY = cell->type1->frame().minY();
    auto icon = std::make_shared<ImageView>(Rect { w - 130, lineY, 24, 24 });
    icon->setImage(Image::imageNamed("attend"));
    attendNum = std::make_shared<Label>(Rect { icon->frame().maxX(), lineY + 2, 100, 20 });
    attendNum->setFont(Font::systemFont(12));
    attendNum->setTextColor(Color::white(0.6));
    attendNum->setText(headAttentionText(activity));
    auto arrow = std::make_shared<ImageView>(Rect { w - 30, lineY, 20, 20 });
    arrow->setImage(Image::imageNamed("problem-down-arrow"));
    // The line's button starts at the arrow, as the card lays it out.
    attendButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 30, lineY, 150, 30 });
    // The button lives in this header's tree, so it never outlives it.
    attendButton->addTarget([this](Control&) { attentionButtonClickAction(); }, ControlEvent::TouchUpInside, this);
    // The button comes last so that it lies above the icons and gets the touch.
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(icon), std::shared_ptr<View>(attendNum), std::shared_ptr<View>(arrow),
             std::shared_ptr<View>(attendButton) })
        cell->contentView()->addSubview(view);
    addSubview(cell);

    tabBg = std::make_shared<View>(Rect { 0, m_height, w, barHeight });
    tabBg->setBackgroundColor(Color::whiteColor());
    // One line at each edge of the bar; the tabs fill the 48 points between them, from 1 to 49.
    for (double y : { 0.0, 49.0 }) {
        auto line = std::make_shared<View>(Rect { 0, y, w, 1 });
        line->setBackgroundColor(kHeadGroupedBackground);
        tabBg->addSubview(line);
    }
    tab1Button = headBarButton({ 0, 1, w / 3, 48 }, 0, "活动详情", 14);
    tab2Button = headBarButton({ w / 3, 1, w / 3, 48 }, 1, "全部作品", 14);
    tab3Button = headBarButton({ 2 * w / 3, 1, w / 3, 48 }, 2, activity.isOver == 1 ? "获奖作品" : "热门推荐", 14);
    // The second tab starts out selected.
    tab2Button->setBackgroundImage(Image::imageNamed("activity_tabBg"), ControlState::Normal);
    tab2Button->setTitleColor(UITool::mainRedColor(), ControlState::Normal);
    for (const auto& tab : { tab1Button, tab2Button, tab3Button })
        tabBg->addSubview(tab);
    addSubview(tabBg);

    typeBg = std::make_shared<View>(Rect { 0, m_height + barHeight, w, barHeight });
    typeBg->setBackgroundColor(Color::rgb(240, 240, 240));
    // Placed from the right edge, each 68 wide with no gap and 10 points left over at the end: at
    // a width of 375 the buttons start at 297, 229 and 161.
    type3Button = headBarButton({ w - 10 - 68, 10, 68, 30 }, 2, "评论数", 13);
    type2Button = headBarButton({ w - 10 - 136, 10, 68, 30 }, 1, "点赞数", 13);
    type1Button = headBarButton({ w - 10 - 204, 10, 68, 30 }, 0, "时间", 13);
    for (const auto& type : { type1Button, type2Button, type3Button })
        typeBg->addSubview(type);
    addSubview(typeBg);
    // Must come after the three buttons are made, because it reads the tag of each one.
    updateTypeButtonBackground(0);
    setFrame({ 0, 0, w, m_height + 2 * barHeight });

    attentionView = ActivityAttentionView::fromNib(w);
    attentionView->initData(activity);
    attentionView->setHidden(true);
    // The strip hangs just below the attention button. The button's frame belongs to the card, but
    // the card sits at the header's origin, so its coordinates hold here too. Being added last,
    // the strip covers the card and the bars when shown.
    attentionView->setFrame({ 10, attendButton->frame().maxY(), w - 20, attentionView->frame().height() });
    addSubview(attentionView);
}

void ActivityWorkHeadView::attentionButtonClickAction() { attentionView->setHidden(!attentionView->isHidden()); }

void ActivityWorkHeadView::updateTabButtonBackground(int index)
{
    // Every tab is set on each call, so the old selection is cleared without being remembered. An
    // index that matches no tag leaves all three unselected.
    for (const auto& tab : { tab1Button, tab2Button, tab3Button }) {
        const bool selected = tab->tag() == index;
        tab->setBackgroundImage(selected ? Image::imageNamed("activity_tabBg") : Image::imageWithColor(Color::whiteColor()), ControlState::Normal);
        tab->setTitleColor(selected ? Color::rgb(250, 80, 116) : Color::black(), ControlState::Normal);
    }
}

void ActivityWorkHeadView::updateTypeButtonBackground(int index)
{
    const std::array<std::pair<Button*, const char*>, 3> buttons { { { type1Button.get(), "tab1" }, { type2Button.get(), "tab2" },
        { type3Button.get(), "tab3" } } };
    for (const auto& [button, image] : buttons) {
        const bool selected = button->tag() == index;
        // The selected picture has the same name with a suffix, so tab1 becomes tab1_select.
        button->setBackgroundImage(Image::imageNamed(selected ? std::string(image) + "_select" : std::string(image)), ControlState::Normal);
        button->setTitleColor(selected ? Color::whiteColor() : Color::black(), ControlState::Normal);
    }
}

void ActivityWorkHeadView::hideTypeButtonView(bool hide)
{
    typeBg->setHidden(hide);
    // The header gives up the height of one bar when the sort buttons are hidden and takes it back
    // when they return, always counting from the current m_height.
    setFrame({ 0, 0, Screen::main().bounds().size.width, m_height + (hide ? barHeight : 2 * barHeight) });
}

void ActivityWorkHeadView::updateActivityInfo(const ActivityMode& activity)
{
    attendNum->setText(headAttentionText(activity));
    cell->setModelData(activity, std::nullopt);
    attentionView->initData(activity);
    // Taken after the card has the new record, as a longer or shorter description changes the
    // height. The bars can be moved only once this is known.
    m_height = cell->caculateCellHeight(activity, 0) - cardHiddenBottom;
    layoutAtCardHeight();
}

void ActivityWorkHeadView::layoutAtCardHeight()
{
    const double w = Screen::main().bounds().size.width;
    // Only what depends on the card's height is placed again. The counter strip keeps its frame,
    // since the button it hangs from does not move.
    cell->setFrame({ 0, 0, w, m_height });
    tabBg->setFrame({ 0, m_height, w, barHeight });
    typeBg->setFrame({ 0, m_height + barHeight, w, barHeight });
}

}
