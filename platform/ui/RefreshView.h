// RefreshView: the pull-to-refresh header above a list and the load-more footer below it. Pulled
// beyond its own height and let go, it starts refreshing: it stays in view (the scroll view's inset
// grows by its height) and calls its action; endRefreshing puts the inset back. Lists get theirs
// through ScrollView::addHeader / addFooter.
#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <functional>

namespace vorlo {

class ScrollView;

class RefreshView : public View, public ScrollViewDelegate {
public:
    enum class Kind { Header, Footer };
    enum class State { Idle, Pulling, Refreshing };
    static constexpr double kHeight = 64;

    RefreshView(Kind kind, std::function<void()> action);

    Kind kind() const { return m_kind; }
    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    // Starts as a release past the threshold would (the action is called); nothing when refreshing.
    void beginRefreshing();
    void endRefreshing();
    // How far past the edge the list must be pulled: the view's height.
    double threshold() const { return bounds().height(); }

    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) override;

protected:
    void didMoveToSuperview() override;

private:
    std::shared_ptr<ScrollView> scrollView() const;
    // How far the list is pulled beyond its edge (positive past it).
    double pulledDistance(const ScrollView& scrollView) const;
    void place(ScrollView& scrollView);

    Kind m_kind;
    std::function<void()> m_action;
    State m_state { State::Idle };
};

}
