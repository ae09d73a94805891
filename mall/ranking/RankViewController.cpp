/*
 * Lays two ranking lists side by side in one horizontally paging scroll view, with a segment of
 * two titles on top. Control runs both ways: a tap on the segment scrolls to the chosen page, and
 * each scroll callback moves the line and writes the page back into the segment. The scroll view
 * has to be built before the lists, which take their size from it, and the opening page can be
 * chosen only once the segment exists.
 */
#include "mall/ranking/RankViewController.h"

#include "mall/ranking/GrowthRankingController.h"
#include "mall/ranking/RankingViewController.h"

#include "widgets/UITool.h"

#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"

#include <cmath>

namespace vorlo {

RankViewController::RankViewController() = default;

std::shared_ptr<RankViewController> RankViewController::initWithShowScoreRank(bool showScoreRank)
{
    // The flag is read once, in viewDidLoad, so it is set here before anything can load the view.
    auto screen = std::make_shared<RankViewController>();
    screen->m_firstShowScoreRank = showScoreRank;
    return screen;
}

void RankViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(kTitle);
    const Size screen = Screen::main().size();

    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, screen.width, screen.height - 64 });
    m_scrollView->setContentSize({ view()->frame().size.width * 2, 0 });
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBounces(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setBackgroundColor(Color::whiteColor());
    // shared_from_this needs the screen to be owned by a shared_ptr already. It yields a base
    // pointer, so the cast goes down to this class first and then up to the delegate interface.
    m_scrollView->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(std::static_pointer_cast<RankViewController>(shared_from_this())));
    view()->addSubview(m_scrollView);
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);

    m_rankingVC = std::make_shared<RankingViewController>();
    placeList(m_rankingVC, 0);
    m_growthRankingVC = std::make_shared<GrowthRankingController>();
    placeList(m_growthRankingVC, m_scrollView->frame().size.width);

    setupSegment();
    // The index is set before the call because segmentControlClick reads it to work out the
    // offset.
    if (!m_firstShowScoreRank) {
        m_segmentControl->setSelectedSegmentIndex(1);
        segmentControlClick();
    }
}

void RankViewController::placeList(const std::shared_ptr<ViewController>& list, double x)
{
    // On a 375 by 667 screen the scroll area is 603 high, so a list starts at y 50 and is 553
    // high, below the segment.
    const Size area = m_scrollView->frame().size;
    // Asking for the view loads the list, which starts its requests.
    list->view()->setFrame({ x, kSegmentHeight, area.width, area.height - kSegmentHeight });
    addChildViewController(list);
    m_scrollView->addSubview(list->view());
    list->didMoveToParentViewController(this);
}

void RankViewController::setupSegment()
{
    const double width = Screen::main().size().width;
    m_segmentControl = std::make_shared<SegmentedControl>(std::vector<std::string> { "积分榜", "成长值榜" }, Rect { 0, 0, width, kSegmentHeight });
    m_segmentControl->setBackgroundColor(Color::whiteColor());
    m_segmentControl->setTintColor(Color::clear());
    m_segmentControl->setTitleTextAttributes(Font::boldSystemFont(15), Color::black(), ControlState::Normal);
    m_segmentControl->setTitleTextAttributes(Font::boldSystemFont(15), Color::black(), ControlState::Selected);
    m_segmentControl->setSelectedSegmentIndex(0);
    // The screen owns the segment, so a strong pointer in its handler would keep both alive for
    // good.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_segmentControl->addTarget(
        [weak](Control&) {
            if (auto screen = std::static_pointer_cast<RankViewController>(weak.lock()))
                screen->segmentControlClick();
        },
        ControlEvent::ValueChanged);
    view()->addSubview(m_segmentControl);
    layoutView();
}

void RankViewController::layoutView()
{
    const double width = Screen::main().size().width;
    // At width 375 the line is 127.5 wide from x 30, centred in its 187.5 half, and it ends at y
    // 50, the segment's lower edge.
    m_lineView = std::make_shared<View>(Rect { 30, 45, width * 0.5 - 60, 5 });
    m_lineView->setBackgroundColor(UITool::mainBlueColor());
    m_segmentControl->addSubview(m_lineView);
}

void RankViewController::segmentControlClick()
{
    const double width = Screen::main().size().width;
    m_scrollView->setContentOffset({ m_segmentControl->selectedSegmentIndex() * width, 0 }, true);
}

void RankViewController::scrollViewDidScroll(ScrollView& scrollView)
{
    // The delegate is attached before the segment exists, so a callback during the load must stop
    // here.
    if (!m_segmentControl)
        return;
    const double width = Screen::main().size().width;
    const double x = scrollView.contentOffset().x;
    const double viewWidth = view()->frame().size.width;
    // Truncation counts full pages only: at width 375, x 374 gives 0 and x 375 gives 1, which puts
    // the line at 217.5.
    const int page = viewWidth > 0 ? static_cast<int>(std::trunc(x / viewWidth)) : 0;
    Rect line = m_lineView->frame();
    line.origin.x = page * width * 0.5 + 30;
    m_lineView->setFrame(line);
    m_segmentControl->setSelectedSegmentIndex(width > 0 ? static_cast<int>(std::trunc(x / width)) : 0);
}

void RankViewController::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    const double viewWidth = view()->frame().size.width;
    if (viewWidth > 0)
        m_segmentControl->setSelectedSegmentIndex(static_cast<int>(scrollView.contentOffset().x / viewWidth));
}

void RankViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void RankViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
