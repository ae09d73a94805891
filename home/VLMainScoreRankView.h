// VLMainScoreRankView: the home page's rank section: the first four places of the score ranking
// and of the growth ranking on two pages of a horizontally paged box, under two tab titles. A tap
// on a title or a swipe chooses the ranking shown; the page reads curSubViewType when the section
// is tapped. The section has no delegate.
//
//     auto rank = VLMainScoreRankView::initWithFrame({});
//     rank->setFrame({ 0, bottom, w, rank->viewHeight() });
#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <array>
#include <memory>

namespace vorlo {

class ImageView;
class Label;
class VLMainScoreRankSubview;

class VLMainScoreRankView : public View, public ScrollViewDelegate {
public:
    static constexpr double kHeaderHeight = 30;

    // Builds the header, both lists (each loads at once) and the paged box.
    static std::shared_ptr<VLMainScoreRankView> initWithFrame(const Rect& frame);
    explicit VLMainScoreRankView(const Rect& frame);

    double viewHeight() const { return m_viewHeight; }
    // 0 while the score ranking is shown, 1 for the growth ranking.
    int curSubViewType() const { return m_curSubViewType; }
    // Shows the ranking (0 or 1), scrolling the box to its page when asked.
    void selectAction(int type, bool scroll);

    const std::shared_ptr<ScrollView>& pagedBox() const { return m_scrollView; }
    const std::shared_ptr<ImageView>& tagImage() const { return m_tagImage; }
    const std::shared_ptr<Label>& scoreTitle() const { return m_titles[0]; }
    const std::shared_ptr<Label>& growthTitle() const { return m_titles[1]; }
    const std::shared_ptr<VLMainScoreRankSubview>& list(int type) const { return m_lists.at(static_cast<std::size_t>(type)); }

    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

private:
    void build();

    int m_curSubViewType { 0 };
    double m_viewHeight { 0 };
    std::shared_ptr<ImageView> m_tagImage;
    std::array<std::shared_ptr<Label>, 2> m_titles;
    std::shared_ptr<ScrollView> m_scrollView;
    std::array<std::shared_ptr<VLMainScoreRankSubview>, 2> m_lists;
};

}
