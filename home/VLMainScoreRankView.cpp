/*
 * Shows two rankings side by side in a paging scroll view under a header with two tappable titles.
 * A tap and a finished swipe both end in selectAction, which keeps the selected type and the tag
 * picture in step with the visible page. Only a tap also moves the scroll view, since after a
 * swipe it is already there. Both lists are created, and start loading, as soon as the section is
 * built.
 */
#include "home/VLMainScoreRankView.h"

#include "home/VLMainScoreRankSubview.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/UITool.h"

#include <cmath>

namespace vorlo {

namespace {

const char* rankTagPicture(int type) { return type == 0 ? "main-rank-tag-bg1" : "main-rank-tag-bg2"; }

}

std::shared_ptr<VLMainScoreRankView> VLMainScoreRankView::initWithFrame(const Rect& frame)
{
    auto section = std::make_shared<VLMainScoreRankView>(frame);
    section->build();
    return section;
}

// The height is fixed here, before any ranking has loaded, so a short or failed answer does not
// change it.
VLMainScoreRankView::VLMainScoreRankView(const Rect& frame)
    : View(frame)
    , m_viewHeight(kHeaderHeight + VLMainScoreRankSubview::kListHeight)
{
}

// Must run after make_shared has returned, as the tap handlers and the scroll delegate need
// shared_from_this. A second call would add every subview again.
void VLMainScoreRankView::build()
{
    const double w = Screen::main().size().width;
    setBackgroundColor(Color::whiteColor());
    auto header = std::make_shared<View>(Rect { 0, 0, w, kHeaderHeight });
    header->setBackgroundColor(UITool::mainGrayColor());
    addSubview(header);
    m_tagImage = std::make_shared<ImageView>(Rect { 0, 8, 210, 22 });
    m_tagImage->setImage(Image::imageNamed(rankTagPicture(0)));
    header->addSubview(m_tagImage);

    static const char* const titles[] = { "积分排行榜", "成长值排行榜" };
    const Rect frames[] = { { 0, 8, 95, 22 }, { 96, 8, 105, 22 } };
    std::weak_ptr<VLMainScoreRankView> weak = std::static_pointer_cast<VLMainScoreRankView>(shared_from_this());
    for (int type = 0; type < 2; ++type) {
        auto title = std::make_shared<Label>(frames[type]);
        title->setText(titles[type]);
        title->setFont(Font::systemFont(14));
        title->setTextColor(Color::whiteColor());
        title->setTextAlignment(TextAlignment::Center);
        title->setUserInteractionEnabled(true);
        // The title is owned by this section through m_titles, so a strong capture would form a
        // cycle and keep both alive.
        title->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, type](GestureRecognizer&) {
            if (auto self = weak.lock())
                self->selectAction(type, true);
        }));
        header->addSubview(title);
        m_titles[static_cast<std::size_t>(type)] = title;
    }

    const double listHeight = VLMainScoreRankSubview::kListHeight;
    m_scrollView = std::make_shared<ScrollView>(Rect { 0, kHeaderHeight, w, listHeight });
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setBounces(false);
    m_scrollView->setContentSize({ 2 * w, listHeight });
    m_scrollView->setDelegate(weak);
    addSubview(m_scrollView);
    m_lists[0] = VLMainScoreRankSubview::initWithFrame({ 0, 0, w, listHeight }, 0);
    m_lists[1] = VLMainScoreRankSubview::initWithFrame({ w + 1, 0, w, listHeight }, 1);
    m_scrollView->addSubview(m_lists[0]);
    m_scrollView->addSubview(m_lists[1]);
}

void VLMainScoreRankView::selectAction(int type, bool scroll)
{
    // Every type other than 0 becomes 1, so the value can serve as a page number: with a width of
    // 375, type 1 scrolls to x = 375.
    m_curSubViewType = type != 0 ? 1 : 0;
    m_tagImage->setImage(Image::imageNamed(rankTagPicture(m_curSubViewType)));
    if (scroll)
        m_scrollView->setContentOffset({ m_curSubViewType * m_scrollView->bounds().size.width, 0 }, true);
}

void VLMainScoreRankView::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    // Before layout the width can be 0, and the division below would then give no usable page.
    const double width = scrollView.bounds().size.width;
    if (width <= 0)
        return;
    // The whole pages scrolled past give the type: at width 375, offset 0 gives 0 and offset 375
    // gives 1. Anything short of a full page counts as the page before it.
    selectAction(static_cast<int>(std::trunc(scrollView.contentOffset().x / width)), false);
}

}
