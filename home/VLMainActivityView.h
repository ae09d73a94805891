// VLMainActivityView: the home page's activity section, itself a table: one row per class activity
// that has works, the activity's picture beside one of its works. Every 6 s all rows move on to
// their next work. It asks for its data when made and tells its delegate once when its height is
// final. A section that leaves its superview or is freed stops its rotation; the timer holds the
// section only weakly, so a discarded section is freed.
//
//     auto activities = VLMainActivityView::initWithFrame({});
//     activities->setMainViewDelegate(page);   // didLoadSubview, then lay out what is below
#pragma once

#include "home/VLMainActivityViewDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {

class Timer;

class VLMainActivityView : public TableView, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr double kRowHeight = 110;
    static constexpr double kHeaderHeight = 10;
    static constexpr double kRotationSeconds = 6.0;

    // Sets the look and the first height (340) and posts the request.
    static std::shared_ptr<VLMainActivityView> initWithFrame(const Rect& frame);
    explicit VLMainActivityView(const Rect& frame);
    ~VLMainActivityView() override;

    double viewHeight() const { return m_viewHeight; }
    std::shared_ptr<VLMainActivityViewDelegate> mainViewDelegate() const { return m_mainViewDelegate.lock(); }
    void setMainViewDelegate(std::weak_ptr<VLMainActivityViewDelegate> delegate) { m_mainViewDelegate = std::move(delegate); }

    void startTimer();
    void stopTimer();
    bool isTimerRunning() const { return m_isTimerRunning; }

    // Reads an answer of "app/homePage/homeActivity" (a missing answer: none).
    void readAnswer(const Json& answer);

    const Json& allDataArr() const { return m_allDataArr; }
    const Json& activityInfoArr() const { return m_activityInfoArr; }
    const Json& dataArr() const { return m_dataArr; }
    int currentIndex() const { return m_currentIndex; }
    int maxCount() const { return m_maxCount; }

    using TableView::cellForRowAtIndexPath;
    using TableView::numberOfRowsInSection;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

protected:
    void didMoveToSuperview() override;

private:
    void requestData();
    void buildShownWorks(int index);
    void rotate();
    void finishLoading(double height);
    void logoTapped(int row);

    Json m_allDataArr = Json::array();
    Json m_activityInfoArr = Json::array();
    Json m_dataArr = Json::array();
    int m_currentIndex { 0 };
    int m_maxCount { 0 };
    std::shared_ptr<Timer> m_myTimer;
    bool m_isTimerRunning { false };
    bool m_didLoad { false };
    double m_viewHeight { kHeaderHeight + 3 * kRowHeight };
    std::weak_ptr<VLMainActivityViewDelegate> m_mainViewDelegate;
};

}
