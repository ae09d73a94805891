/*
 * Runs a self-updating table that fetches activities with their works and shows one work per row.
 * An answer is split into two parallel arrays, activity pictures and work lists, and a third array
 * holds the work each row shows at the moment; the data source and the tap handlers look things up
 * by row number. A repeating timer advances one shared index, rebuilds the third array and reloads
 * the rows. The first answer or failure also settles the height and notifies the delegate.
 */
#include "home/VLMainActivityView.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "home/VLMainActivityCell.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"


namespace vorlo {

std::shared_ptr<VLMainActivityView> VLMainActivityView::initWithFrame(const Rect& frame)
{
    // The section is its own data source and delegate, and requestData calls shared_from_this, so
    // these steps need an owning shared_ptr and cannot move into the constructor.
    auto section = std::make_shared<VLMainActivityView>(frame);
    section->setDataSource(section);
    section->setDelegate(section);
    section->requestData();
    return section;
}

VLMainActivityView::VLMainActivityView(const Rect& frame)
    : TableView(frame)
{
    setBackgroundColor(Color::rgb(229, 229, 229));
    setRowHeight(kRowHeight);
    setSeparatorStyle(TableViewCellSeparatorStyle::None);
    setScrollEnabled(false);
    auto header = std::make_shared<View>(Rect { 0, 0, Screen::main().size().width, kHeaderHeight });
    header->setBackgroundColor(UITool::mainGrayColor());
    setTableHeaderView(header);
    VLMainActivityCell::registerLayout();
    registerNib(VLMainActivityCell::kNibName, VLMainActivityCell::kNibName);
}

VLMainActivityView::~VLMainActivityView()
{
    if (m_myTimer)
        m_myTimer->invalidate();
}

void VLMainActivityView::requestData()
{
    std::weak_ptr<VLMainActivityView> weak = std::static_pointer_cast<VLMainActivityView>(shared_from_this());
    VLBaseRequest::requestDictionaryWithPostURL("app/homePage/homeActivity", HttpRequestData().data,
        [weak](const Json& answer) {
            if (auto self = weak.lock())
                self->readAnswer(answer);
        },
        [weak] {
            // A failed request is read as a null answer, which takes the no-activities path:
            // height 0, and the delegate still hears that loading ended.
            if (auto self = weak.lock())
                self->readAnswer(Json());
        });
}

void VLMainActivityView::readAnswer(const Json& answer)
{
    const Json& activities = json::member(answer, "resultInfo");
    if (!ResponseEnvelope::hasSuccessResult(answer) || !activities.is_array() || activities.empty()) {
        finishLoading(0);
        return;
    }
    m_allDataArr = Json::array();
    m_activityInfoArr = Json::array();
    m_maxCount = 0;
    for (const Json& activity : activities) {
        const Json& works = json::member(activity, "product");
        // Skipping here keeps the two arrays in step, so one row number fits both, and guarantees
        // buildShownWorks a non-empty list to divide by.
        if (!works.is_array() || works.empty())
            continue;
        m_maxCount = std::max(m_maxCount, static_cast<int>(works.size()));
        m_activityInfoArr.push_back(json::member(activity, "activityMiniature"));
        m_allDataArr.push_back(works);
    }
    buildShownWorks(m_currentIndex);
    reloadData();
    // Two activities with works give 10 + 110 * 2 = 230; none gives 0, without the header strip.
    finishLoading(m_allDataArr.empty() ? 0 : kHeaderHeight + kRowHeight * static_cast<double>(m_allDataArr.size()));
    startTimer();
}

void VLMainActivityView::finishLoading(double height)
{
    // The height is stored before the check, so later answers still update it while the delegate
    // is told only once.
    m_viewHeight = height;
    if (m_didLoad)
        return;
    m_didLoad = true;
    if (auto delegate = m_mainViewDelegate.lock())
        delegate->didLoadSubview();
}

void VLMainActivityView::buildShownWorks(int index)
{
    if (index >= m_maxCount)
        return;
    // At index 4 a list of 3 works shows its work 1 (4 % 3), while a list of 5 shows its work 4.
    m_dataArr = Json::array();
    // Shorter lists repeat their works from the start while the longest one goes on.
    for (const Json& list : m_allDataArr)
        m_dataArr.push_back(list[static_cast<std::size_t>(index) % list.size()]);
}

void VLMainActivityView::startTimer()
{
    if (m_isTimerRunning)
        return;
    std::weak_ptr<VLMainActivityView> weak = std::static_pointer_cast<VLMainActivityView>(shared_from_this());
    m_myTimer = Timer::scheduled(seconds(kRotationSeconds), true,
        [weak](Timer&) {
            if (auto self = weak.lock())
                self->rotate();
        });
    m_isTimerRunning = true;
}

void VLMainActivityView::stopTimer()
{
    if (!m_isTimerRunning)
        return;
    m_myTimer->invalidate();
    m_myTimer.reset();
    m_isTimerRunning = false;
}

void VLMainActivityView::rotate()
{
    if (m_maxCount <= 0)
        return;
    // With m_maxCount 3 the index runs 0, 1, 2, 0; the check above keeps the divisor from being 0.
    m_currentIndex = (m_currentIndex + 1) % m_maxCount;
    buildShownWorks(m_currentIndex);
    reloadSections({ 0 }, TableViewRowAnimation::None);
}

void VLMainActivityView::didMoveToSuperview()
{
    // A section taken off the page rotates no more.
    if (!superview())
        stopTimer();
}

int VLMainActivityView::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(m_dataArr.size());
}

std::shared_ptr<TableViewCell> VLMainActivityView::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VLMainActivityCell>(
        tableView.dequeueReusableCellWithIdentifier(VLMainActivityCell::kNibName, indexPath));
    if (!cell)
        cell = VLMainActivityCell::fromNib();
    const auto row = static_cast<std::size_t>(indexPath.row);
    cell->setData(json::at(m_activityInfoArr, row), json::at(m_dataArr, row), indexPath.row);
    std::weak_ptr<VLMainActivityView> weak = std::static_pointer_cast<VLMainActivityView>(shared_from_this());
    // The cell keeps this closure and the table keeps the cell, so a strong capture would form an
    // ownership cycle.
    cell->onLogoTap = [weak](int tappedRow) {
        if (auto self = weak.lock())
            self->logoTapped(tappedRow);
    };
    return cell;
}

void VLMainActivityView::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (auto delegate = m_mainViewDelegate.lock())
        delegate->activityItemClickAction(json::at(m_dataArr, static_cast<std::size_t>(indexPath.row)));
}

void VLMainActivityView::logoTapped(int row)
{
    // The work is looked up at the tap, so it is the one the rotation shows then, not the one from
    // when the cell was filled.
    if (auto delegate = m_mainViewDelegate.lock())
        delegate->activityLogoClickAction(json::at(m_dataArr, static_cast<std::size_t>(row)));
}

}
