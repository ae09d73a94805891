// RankViewController: "排行榜", the score list and the growth list side by side in a paging area
// under a two-item segment with a line beneath the chosen title. Both lists load when the screen
// does, whichever page it opens on.
//
//     push(std::make_shared<RankViewController>());          // the score page
//     push(RankViewController::initWithShowScoreRank(false)); // the growth page
#pragma once

#include "widgets/screens/BaseViewController.h"

#include "platform/ui/ScrollViewDelegate.h"

#include <memory>

namespace vorlo {

class GrowthRankingController;
class RankingViewController;
class ScrollView;
class SegmentedControl;

class RankViewController : public BaseViewController, public ScrollViewDelegate {
public:
    static constexpr const char* kTitle = "排行榜";
    static constexpr const char* kPageName = "排行榜";
    static constexpr double kSegmentHeight = 50;

    RankViewController();
    static std::shared_ptr<RankViewController> initWithShowScoreRank(bool showScoreRank);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void segmentControlClick();

    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

    bool firstShowScoreRank() const { return m_firstShowScoreRank; }
    const std::shared_ptr<SegmentedControl>& segmentControl() const { return m_segmentControl; }
    const std::shared_ptr<View>& lineView() const { return m_lineView; }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<RankingViewController>& rankingVC() const { return m_rankingVC; }
    const std::shared_ptr<GrowthRankingController>& growthRankingVC() const { return m_growthRankingVC; }

private:
    void setupSegment();
    void layoutView();
    void placeList(const std::shared_ptr<ViewController>& list, double x);

    bool m_firstShowScoreRank { true };
    std::shared_ptr<SegmentedControl> m_segmentControl;
    std::shared_ptr<View> m_lineView;
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<RankingViewController> m_rankingVC;
    std::shared_ptr<GrowthRankingController> m_growthRankingVC;
};

}
