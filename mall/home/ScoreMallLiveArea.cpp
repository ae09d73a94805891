// The mall's live area: the timer thread that counts rush items down and steps the winner ticker,
// and the banner of pushed lottery wins. The thread only keeps time: each of its steps is handed to
// the main loop and waits there, so the records, the index lists and the table are only ever touched
// on the main loop and a stop from the main loop never races a step.
#include "mall/home/ScoreMallViewController.h"

#include "mall/product/GiftInfo.h"

#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/RunLoopThread.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewAnimation.h"

#include <algorithm>

namespace vorlo {

namespace {

// Counted from the start of the slide-in, so the banner stands still for about 3.5 - 0.5 = 3
// seconds. With the slide-out and the pause, the next text starts about 3.5 + 0.5 + 2 = 6 seconds
// after the last one.
constexpr double kBannerShown = 3.5;
constexpr double kBannerPause = 2.0;
constexpr double kBannerSlide = 0.5;

}

// Not a plain question: it rebuilds m_leftTimeIndexArr, which holds positions in
// m_activityProductArr and so goes stale when that array is replaced.
bool ScoreMallViewController::checkIfNeedStartRushTimer()
{
    m_leftTimeIndexArr.clear();
    for (std::size_t i = 0; i < m_activityProductArr.size(); ++i) {
        const Json& row = m_activityProductArr[i];
        if (!GiftInfo::isLottery(row) && json::boolValue(row, "canBuy") && json::integerValue(row, "leftTime") > 0)
            m_leftTimeIndexArr.push_back(static_cast<std::int64_t>(i));
    }
    return !m_leftTimeIndexArr.empty();
}

// Rebuilds m_lotteryPlayIndexArr in the same way. The lotteryNames it looks for are put into the
// rows by takeActivityRows.
bool ScoreMallViewController::checkIfNeedStartLotteryTimer()
{
    m_lotteryPlayIndexArr.clear();
    for (std::size_t i = 0; i < m_activityProductArr.size(); ++i) {
        const Json& row = m_activityProductArr[i];
        const Json& names = json::member(row, "lotteryNames");
        if (GiftInfo::isLottery(row) && names.is_array() && !names.empty())
            m_lotteryPlayIndexArr.push_back(static_cast<std::int64_t>(i));
    }
    return !m_lotteryPlayIndexArr.empty();
}

void ScoreMallViewController::timerDecision()
{
    if (m_liveAreaEnded)
        return;
    // One timer serves both jobs. Rows that count down win, since the one-second timer can also
    // drive the ticker, while the five-second one cannot count seconds.
    if (checkIfNeedStartRushTimer()) {
        stopTimer();
        startTimer(true);
    } else if (checkIfNeedStartLotteryTimer()) {
        stopTimer();
        startTimer(false);
    }
}

void ScoreMallViewController::startTimer(bool rush)
{
    if (m_liveAreaEnded)
        return;
    // The check also fills the ticker's index list, which timerDecision does not reach when there
    // are rush rows. A count of 0 or more lets rushTask drive the ticker; -1 from initData keeps
    // it out.
    if (rush && checkIfNeedStartLotteryTimer())
        m_rushTimerHelpCount = 0;
    m_rushTimer = std::make_unique<RunLoopThread>();
    m_timerInterval = rush ? 1.0 : 5.0;
    RunLoopThread* thread = m_rushTimer.get();
    // The screen owns the timer, so the repeating task holds the screen weakly; otherwise the
    // timer would keep its own owner alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    thread->scheduleRepeating(seconds(m_timerInterval), [thread, weak, rush] {
        thread->performOnMainSync([weak, rush] {
            if (auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock())) {
                if (rush)
                    self->rushTask();
                else
                    self->lotteryTask();
            }
        });
    });
}

void ScoreMallViewController::stopTimer()
{
    if (!m_rushTimer)
        return;
    m_rushTimer->stop();
    m_rushTimer.reset();
}

bool ScoreMallViewController::isGoneForGood() const
{
    auto navigation = navigationController();
    if (!navigation)
        return true;
    const auto& stack = navigation->viewControllers();
    if (std::find_if(stack.begin(), stack.end(), [this](const auto& screen) { return screen.get() == this; }) == stack.end())
        return true;
    // The stack still shows, or a screen presented over it (a full-screen photo browser) covers it.
    std::shared_ptr<ViewController> root = navigation;
    // Climbs to the outermost container, because the window check and the chain of presented
    // screens below both start from there. A pushed product page leaves this screen in the stack
    // and the root in its window, so the answer is false.
    while (auto parent = root->parentViewController())
        root = parent;
    if (root->isViewLoaded() && root->view()->window())
        return false;
    for (auto presented = root->presentedViewController(); presented; presented = presented->presentedViewController()) {
        if (presented->isViewLoaded() && presented->view()->window())
            return false;
    }
    return true;
}

bool ScoreMallViewController::endLiveAreaIfGone()
{
    if (!m_liveAreaEnded && !isGoneForGood())
        return false;
    endLiveArea();
    return true;
}

// One second of the countdown. leftTime passes through three states: above 0 it counts, -1 marks a
// row that has just run out, and 0, set by rushTaskHelper five seconds later, ends it.
void ScoreMallViewController::rushTask()
{
    if (endLiveAreaIfGone())
        return;
    RunLoopThread* thread = m_rushTimer.get();
    // A copy, so that the positions stay the same for both loops even if the list changes in
    // between.
    const std::vector<std::int64_t> indices = m_leftTimeIndexArr;
    for (std::int64_t index : indices) {
        Json* row = activityRow(index);
        if (!row)
            continue;
        long long left = json::integerValue(*row, "leftTime");
        if (left >= 1) {
            --left;
            // From 2 the row goes to 1, and from 1 to -1 rather than 0. The test for 1 or more
            // then skips it, so the delayed helper is posted once per countdown.
            if (left == 0) {
                left = -1;
                std::weak_ptr<ViewController> weak = weak_from_this();
                thread->postDelayed(seconds(5.0), [thread, weak] {
                    thread->performOnMainSync([weak] {
                        if (auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
                            self->rushTaskHelper();
                    });
                });
            }
            (*row)["leftTime"] = left;
        }
    }
    // Rows are drawn after all the records have moved on, so a redraw shows one and the same
    // second.
    for (std::int64_t index : indices)
        reloadActivityRow(index, false);
    // Without a ticker to drive, the timer has no work left once rushTaskHelper has emptied the
    // index list.
    if (m_rushTimerHelpCount < 0) {
        if (m_leftTimeIndexArr.empty())
            stopTimer();
        return;
    }
    // Every fifth one-second step moves the ticker, the same pace as the five-second timer that
    // startTimer sets when there are no rush rows.
    if (++m_rushTimerHelpCount >= 5) {
        m_rushTimerHelpCount = 0;
        lotteryTask();
    }
}

void ScoreMallViewController::rushTaskHelper()
{
    if (endLiveAreaIfGone())
        return;
    for (std::int64_t index : m_leftTimeIndexArr) {
        Json* row = activityRow(index);
        if (!row || json::integerValue(*row, "leftTime") >= 0)
            continue;
        (*row)["leftTime"] = 0;
        reloadActivityRow(index, false);
    }
    // Done after the loop, which walks this same list. Rows still counting or at -1 stay, and so
    // do positions without a row.
    std::erase_if(m_leftTimeIndexArr, [this](std::int64_t index) {
        const Json* row = activityRow(index);
        return row && json::integerValue(*row, "leftTime") == 0;
    });
}

void ScoreMallViewController::lotteryTask()
{
    if (endLiveAreaIfGone())
        return;
    for (std::int64_t index : m_lotteryPlayIndexArr) {
        Json* row = activityRow(index);
        if (!row)
            continue;
        const Json& names = json::member(*row, "lotteryNames");
        if (!names.is_array() || names.empty())
            continue;
        // With three names the index runs 0, 1, 2 and back to 0. The saturating add keeps a huge
        // stored value from overflowing; it then fails the size test and also becomes 0.
        long long next = saturating::add(json::integerValue(*row, "currentlotteryNameIndex"), 1);
        if (next >= static_cast<long long>(names.size()))
            next = 0;
        (*row)["currentlotteryNameIndex"] = next;
        reloadActivityRow(index, true);
    }
}

// --- Banner ---

void ScoreMallViewController::dealPushLotteryInfo(const Notification& notification)
{
    if (m_liveAreaEnded)
        return;
    m_pushLotteryInfoArr.push_back(json::text(notification.object));
    // A banner on screen, or the pause after one, shows the next text when it is over.
    if (!m_lotteryTip->superview() && !m_bannerTask)
        showLotteryInfoView();
}

void ScoreMallViewController::showLotteryInfoView()
{
    if (endLiveAreaIfGone())
        return;
    // A dropped text (too few fields, or the user's own win) passes its turn to the next one, so
    // the wins queued behind it are not held back until another push arrives.
    std::vector<std::string> fields;
    while (!m_liveAreaEnded && !m_pushLotteryInfoArr.empty()) {
        fields = split(m_pushLotteryInfoArr.front(), "#");
        m_pushLotteryInfoArr.pop_front();
        // A text needs five parts split by "#": the third is compared with the user's account, the
        // fourth is the name shown masked and the fifth follows it.
        if (fields.size() >= 5 && fields[2] != UserInfo::sharedUserInfo()->account)
            break;
        // Without this, a dropped last text would leave its fields behind and be shown after the
        // loop.
        fields.clear();
    }
    if (fields.empty())
        return;
    const std::string name = GiftInfo::maskedName(fields[3]) + " ";
    TextAttributes attributes = TextAttributes::withFont(m_lotteryInfo->font());
    attributes.foregroundColor = Color::whiteColor();
    AttributedString banner(name + fields[4], attributes);
    // The range counts UTF-16 units, not bytes: a name of three common Chinese characters is 3
    // units but 9 bytes in UTF-8. The trailing space is part of it.
    banner.addForegroundColor({ 0, utf16Length(name) }, GiftInfo::kMallRed);
    m_lotteryInfo->setAttributedText(banner);

    const double w = Screen::main().size().width;
    // Strip and icon start one screen width to the right and slide in together. The icon is a
    // separate view added after the strip, so it lies on top.
    m_lotteryTip->setFrame({ w, 0, w, kBannerHeight });
    m_lotteryIcon->setFrame({ w + 12, 11, 60, 40 });
    view()->addSubview(m_lotteryTip);
    view()->addSubview(m_lotteryIcon);
    std::weak_ptr<ViewController> weak = weak_from_this();
    ViewAnimation::animate(kBannerSlide, 0, AnimationOption::CurveEaseIn, [weak, w] {
        if (auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock())) {
            self->m_lotteryTip->setFrame({ 0, 0, w, kBannerHeight });
            self->m_lotteryIcon->setFrame({ 12, 11, 60, 40 });
        }
    });
    scheduleBanner(kBannerShown, &ScoreMallViewController::dismissLotteryInfoView);
}

void ScoreMallViewController::dismissLotteryInfoView()
{
    if (m_liveAreaEnded)
        return;
    const double w = Screen::main().size().width;
    std::weak_ptr<ViewController> weak = weak_from_this();
    ViewAnimation::animate(kBannerSlide, 0, AnimationOption::CurveEaseIn,
        [weak, w] {
            if (auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock())) {
                self->m_lotteryTip->setFrame({ -w, 0, w, kBannerHeight });
                self->m_lotteryIcon->setFrame({ 12 - w, 11, 60, 40 });
            }
        },
        [weak](bool) {
            auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock());
            if (!self || self->m_liveAreaEnded)
                return;
            self->m_lotteryTip->removeFromSuperview();
            self->m_lotteryIcon->removeFromSuperview();
            // During the pause m_bannerTask is set, and during the slide-out the strip still has a
            // superview, so a push arriving in either only joins the queue.
            self->scheduleBanner(kBannerPause, &ScoreMallViewController::showLotteryInfoView);
        });
}

void ScoreMallViewController::scheduleBanner(double delay, void (ScoreMallViewController::*step)())
{
    // Keeps at most one banner step pending.
    if (m_bannerTask)
        RunLoop::main().cancel(*m_bannerTask);
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_bannerTask = RunLoop::main().postDelayed(seconds(delay), [weak, step] {
        if (auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock())) {
            // Cleared before the step runs, because the step may schedule the next one; clearing
            // afterwards would lose that new handle.
            self->m_bannerTask.reset();
            ((*self).*step)();
        }
    });
}

void ScoreMallViewController::endLiveArea()
{
    // Stands before the check, so a repeated call still stops a timer, while the rest of the
    // teardown runs once.
    stopTimer();
    if (m_liveAreaEnded)
        return;
    m_liveAreaEnded = true;
    if (m_bannerTask)
        RunLoop::main().cancel(*m_bannerTask);
    m_bannerTask.reset();
    m_pushLotteryInfoArr.clear();
    m_lotteryObserver.reset();
    // The banner views are missing if the screen is destroyed before its view has loaded, since
    // loadLayout creates them.
    if (m_lotteryTip)
        m_lotteryTip->removeFromSuperview();
    if (m_lotteryIcon)
        m_lotteryIcon->removeFromSuperview();
}

}
