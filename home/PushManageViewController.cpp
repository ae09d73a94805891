/*
 * Runs the push settings from one table: a row ties a push type to its text, its switch and its
 * session-record field, and the layout, the first state, the sending and the answers all look
 * things up there. A flipped switch goes through switchChange, which sends a request carrying the
 * type and the new state. dataComplete or dataFailed reads both back and hands them to
 * changeAnswered, which stores the state or undoes the flip. Open requests share one spinner,
 * counted by m_pending.
 */
#include "home/PushManageViewController.h"

#include "home/ChangePushStatusService.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

// One push type: its row's text, its switch and its session-record field.
struct PushRow {
    int type;
    const char* title;
    // Pointers to members, not to objects: the static table holds no screen or user, and the same
    // row works on whichever instance it is applied to with .* or ->*.
    std::shared_ptr<Switch> PushManageViewController::*control;
    Json UserInfo::*field;
};

const std::vector<PushRow>& pushRows()
{
    // The order is part of the layout, because registerLayout picks rows by position: indexes 0 to
    // 2 are the common rows, 3 is the task row and 4 to 7 form the group hidden from teachers. A
    // row put elsewhere changes who sees it.
    static const std::vector<PushRow> rows {
        { 1, "通知推送", &PushManageViewController::infoPushSwitch, &UserInfo::noticePush },
        { 2, "资讯推送", &PushManageViewController::newsPushSwitch, &UserInfo::inforPush },
        { 5, "相册推送", &PushManageViewController::photoPushSwitch, &UserInfo::photoPush },
        { 9, "任务推送", &PushManageViewController::taskPushSwitch, &UserInfo::taskPush },
        { 3, "考勤推送", &PushManageViewController::attendancePushSwitch, &UserInfo::entrancePush },
        { 4, "作业推送", &PushManageViewController::homeworkPushSwitch, &UserInfo::homeworkPush },
        { 6, "食谱推送", &PushManageViewController::foodPushSwitch, &UserInfo::foodPush },
        { 7, "课程推送", &PushManageViewController::coursePushSwitch, &UserInfo::coursePush },
    };
    return rows;
}

const PushRow* rowForType(int type)
{
    for (const PushRow& row : pushRows()) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

// The rows that everybody sees come first, then the task row, then the group of rows that teachers
// do not see; the panel keeps a little room above and below them.
constexpr std::size_t commonRows = 3;
// commonRows, the single task row and otherRows must add up to the table's size, here 3 + 1 + 4 =
// 8; registerLayout indexes the table by them without a bounds check.
constexpr std::size_t otherRows = 4;
constexpr double panelInset = 4.5;
constexpr Color pushRowTextColor = Color::rgb(51, 51, 51);
constexpr Color lineColor = Color::rgb(230, 230, 230);

// The context each change travels with, so that its answer acts on that change.
constexpr const char* changedTypeKey = "selectTag";
constexpr const char* changedStateKey = "selectFlag";

std::shared_ptr<View> makeRow(PushManageViewController& owner, const PushRow& row, double y, double width, bool topLine)
{
    auto view = std::make_shared<View>(Rect { 0, y, width, PushManageViewController::kRowHeight });
    auto label = std::make_shared<Label>(Rect { 15, 0, width - 90, PushManageViewController::kRowHeight });
    label->setText(row.title);
    label->setFont(Font::systemFont(16));
    label->setTextColor(pushRowTextColor);
    view->addSubview(label);
    // The switch ends 15 points before the right edge (66 - 51), matching the label's left margin,
    // and has 7 points above and below it in a 45-point row.
    auto control = std::make_shared<Switch>(Rect { width - 66, 7, 51, 31 });
    control->setOn(true);
    control->setOnTintColor(UITool::mainBlueColor());
    // The tag is how switchChange learns which push type was flipped.
    control->setTag(row.type);
    view->addSubview(control);
    if (topLine) {
        auto line = std::make_shared<View>(Rect { 15, 0, width - 15, 0.5 });
        line->setBackgroundColor(lineColor);
        view->addSubview(line);
    }
    owner.*row.control = control;
    return view;
}

}

const std::vector<int>& PushManageViewController::pushTypes()
{
    static const std::vector<int> types = [] {
        std::vector<int> all;
        for (const PushRow& row : pushRows())
            all.push_back(row.type);
        return all;
    }();
    return types;
}

std::shared_ptr<PushManageViewController> PushManageViewController::create()
{
    return std::make_shared<PushManageViewController>();
}

PushManageViewController::PushManageViewController()
    : BaseViewController(kNibName)
{
    registerLayout();
}

PushManageViewController::~PushManageViewController() = default;

void PushManageViewController::registerLayout()
{
    // The constructor calls this for every screen made, so only the first call registers the
    // builder; one already registered under this name stays in place.
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder<PushManageViewController>(kNibName, [](PushManageViewController& owner) {
        Rect screen = Screen::main().bounds();
        auto root = std::make_shared<View>(screen);
        root->setBackgroundColor(UITool::mainGrayColor());
        double width = screen.width() - 20;
        const auto& rows = pushRows();
        // Sized for all rows before the user is known: 2 * 4.5 + 8 * 45 = 369. initSwitchs later
        // shrinks it to what the user sees.
        owner.bgView = std::make_shared<View>(
            Rect { 10, 15, width, 2 * panelInset + kRowHeight * static_cast<double>(rows.size()) });
        owner.bgView->setBackgroundColor(Color::whiteColor());
        owner.bgView->setClipsToBounds(true);
        root->addSubview(owner.bgView);

        double y = panelInset;
        for (std::size_t i = 0; i < commonRows; ++i, y += kRowHeight)
            owner.bgView->addSubview(makeRow(owner, rows[i], y, width, i > 0));
        owner.taskView = makeRow(owner, rows[commonRows], y, width, true);
        owner.bgView->addSubview(owner.taskView);
        y += kRowHeight;
        owner.othersBg = std::make_shared<View>(Rect { 0, y, width, kRowHeight * otherRows });
        // These rows sit inside othersBg, so their y starts again at 0; hiding or moving the group
        // then takes a single change to othersBg.
        for (std::size_t i = 0; i < otherRows; ++i)
            owner.othersBg->addSubview(makeRow(owner, rows[commonRows + 1 + i], kRowHeight * static_cast<double>(i), width, true));
        owner.bgView->addSubview(owner.othersBg);
        return Nib::Objects { root };
    });
}

void PushManageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(kPageName);
    if (bgView)
        bgView->layer()->setCornerRadius(5);
    auto self = std::static_pointer_cast<PushManageViewController>(shared_from_this());
    m_service = std::make_shared<ChangePushStatusService>(self);
    m_progress = ActivityView::initWithShow(false);
    m_progress->setBackgroundColor(Color::clear());
    // Comes last because it connects the switches to switchChange, which uses m_progress without a
    // null check.
    initSwitchs();
}

void PushManageViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void PushManageViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

std::shared_ptr<Switch> PushManageViewController::switchForType(int pushType) const
{
    const PushRow* row = rowForType(pushType);
    return row ? this->*row->control : nullptr;
}

// Meant to run once per loaded view: for users other than teachers it moves the group and shrinks
// the panel relative to their current frames, so a second call would shift them again.
void PushManageViewController::initSwitchs()
{
    auto user = UserInfo::sharedUserInfo();
    for (const PushRow& row : pushRows()) {
        auto control = this->*row.control;
        if (!control)
            continue;
        // Rows are built switched on, so only a stored 1 (off) needs action; any other value
        // leaves the switch on.
        if (json::integerValue((*user).*row.field) == 1)
            control->setOn(false);
        control->addTarget(this, &PushManageViewController::switchChange, ControlEvent::ValueChanged);
    }
    if (!bgView || !othersBg || !taskView)
        return;
    Rect panel = bgView->frame();
    if (json::integerValue(user->userType) == 1) {
        // The teacher height of 189 is the three common rows and the task row, 4 * 45, plus the
        // two insets of 4.5.
        panel.size.height = kTeacherPanelHeight;
        othersBg->setHidden(true);
    } else {
        // With the task row hidden, the group moves up into its place, from y 184.5 to 139.5, and
        // the panel loses the same 45 points, from 369 to 324.
        taskView->setHidden(true);
        Rect others = othersBg->frame();
        others.origin.y -= kRowHeight;
        othersBg->setFrame(others);
        panel.size.height -= kRowHeight;
    }
    bgView->setFrame(panel);
}

void PushManageViewController::switchChange(Switch& sender)
{
    m_selectTag = sender.tag();
    m_selectFlag = sender.isOn();
    m_progress->start();
    ++m_pending;
    // One service per change: a change's answer comes back with that change's context.
    m_service = std::make_shared<ChangePushStatusService>(std::static_pointer_cast<PushManageViewController>(shared_from_this()));
    m_service->setParam({ { changedTypeKey, m_selectTag }, { changedStateKey, m_selectFlag } });
    auto user = UserInfo::sharedUserInfo();
    // The server's status runs opposite to the switch: on is sent as 0, off as 1.
    m_service->getService(MD5::md5(DeviceIdTool::UDID16()), m_selectFlag ? 0 : 1, user->userId, user->userType, m_selectTag);
}

void PushManageViewController::setSwitch(int tag, int status)
{
    if (const PushRow* row = rowForType(tag))
        (*UserInfo::sharedUserInfo()).*row->field = status;
}

void PushManageViewController::resetSwitch(int tag, bool flag)
{
    // flag is the state the user asked for, so its opposite is the state before the flip: a
    // refused switch-off (flag false) turns the switch on again.
    if (auto control = switchForType(tag))
        control->setOn(!flag);
}

void PushManageViewController::changeAnswered(int tag, bool flag, bool accepted, const std::string& failure)
{
    // The guard keeps the count from going below zero, which would stop it from matching the idle
    // test in stopProgressWhenIdle.
    if (m_pending > 0)
        --m_pending;
    if (accepted) {
        setSwitch(tag, flag ? 0 : 1);
    } else {
        ToastChannel::show(failure);
        resetSwitch(tag, flag);
    }
}

void PushManageViewController::stopProgressWhenIdle()
{
    // With two changes open, the first answer lowers the count from 2 to 1 and the spinner keeps
    // turning; only the second answer stops it.
    if (m_pending == 0 && m_progress)
        m_progress->stop();
}

void PushManageViewController::dataComplete(const Json& result, int tag)
{
    if (tag == ChangePushStatusService::changePushTag) {
        ResponseEnvelope envelope(result);
        // Type and state come from the answer, not from m_selectTag and m_selectFlag, which may
        // already describe a later flip.
        changeAnswered(json::intValue(result, changedTypeKey), json::boolValue(result, changedStateKey), envelope.isSuccess(),
            ResponseEnvelope::refusalText(result, kFailureToast));
    }
    stopProgressWhenIdle();
}

void PushManageViewController::dataFailed(const Json& error, int tag)
{
    if (tag == ChangePushStatusService::changePushTag)
        changeAnswered(json::intValue(error, changedTypeKey), json::boolValue(error, changedStateKey), false, kFailureToast);
    stopProgressWhenIdle();
}

}
