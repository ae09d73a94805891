/*
 * Runs the homework detail screen: a table with the post, its counts, the answers still being sent
 * and those from the server, and a comment bar below. Loading starts two requests, for the post
 * and for a page of answers, and a count of open loads keeps the loading box up until both have
 * ended. Praise, recommend, hide and comment change the held record before the server replies and
 * go through a ledger keyed by what is sent; on failure, undo uses the context sent along to
 * restore the old values. Notices from background tasks update the pending rows and trigger fresh
 * loads.
 */
#include "notices/homework/VLHomeworkDetailViewController.h"

#include "core/requests/NoticeRequest.h"
#include "notices/GetHomeworkDetailService.h"
#include "notices/homework/VLHomeWorkStudentCell.h"
#include "notices/homework/VLHomeWorkTeacherSendCell.h"
#include "notices/HomeworkComments.h"
#include "core/requests/ReplyShield.h"
#include "widgets/cells/HomeworkRowLayout.h"

#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/requests/BrowserPhoto.h"
#include "core/network/HttpRequestData.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/media/ImageUtils.h"
#include "core/media/ImageUtilsScreen.h"
#include "core/network/ResponseEnvelope.h"
#include "core/StringUtil.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "core/background/VLBackgroundTaskManager.h"
#include "core/network/VLBaseRequest.h"
#include "widgets/text/CommentBarSizing.h"
#include "widgets/text/EmotionWindow.h"
#include "widgets/text/GetRelationString.h"
#include "widgets/text/InputTextView.h"
#include "widgets/cells/VLHeaderViewCell.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

namespace vorlo {

namespace {

constexpr int kTeacher = 1;
constexpr int kParent = 0;
constexpr const char* kPraiseMark = "[心]";

Size screenSize() { return Screen::main().size(); }

// The same test by which the post row shows its modify button. Here it decides the height of the
// counts row, so the two should change together.
bool isEditorTeacher()
{
    return json::integerValue(UserInfo::sharedUserInfo()->userType) == kTeacher && UserPermission::hasHomeworkEditPermission();
}

}

VLHomeworkDetailViewController::VLHomeworkDetailViewController(Json homeworkId, long long senderId, Json classId)
    : InteractionBaseViewController("VLHomeworkDetailViewController")
    , m_homeworkId(std::move(homeworkId))
    , m_publishId(senderId)
{
    selectClassId = json::integerValue(classId);
}

VLHomeworkDetailViewController::~VLHomeworkDetailViewController() = default;

// Needs a shared_ptr that already owns the screen, as shared_from_this throws otherwise, so
// nothing run from the constructor may use it. Callbacks keep the weak pointer and lock it when
// they run; a reply that comes after the screen is gone then does nothing.
std::weak_ptr<VLHomeworkDetailViewController> VLHomeworkDetailViewController::weakSelf()
{
    return std::static_pointer_cast<VLHomeworkDetailViewController>(shared_from_this());
}

// Made on first use and not in the constructor, because it takes this screen as its delegate. Only
// the requests for answer pages go through this instance; praise, recommend and comment sends use
// the service that sendThroughLedger hands to their lambda.
const std::shared_ptr<GetHomeworkDetailService>& VLHomeworkDetailViewController::service()
{
    if (!m_homeworkDetailService)
        m_homeworkDetailService = std::make_shared<GetHomeworkDetailService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
    return m_homeworkDetailService;
}

std::string VLHomeworkDetailViewController::shieldKey(const Json& feedbackId) const
{
    return ReplyShield::key(m_replyType, feedbackId);
}

std::string VLHomeworkDetailViewController::commentKey() const
{
    return GetHomeworkDetailService::commentKey(m_homeworkId);
}

bool VLHomeworkDetailViewController::isCommentSending() const
{
    return SendLedger::shared().isBusy(commentKey());
}

void VLHomeworkDetailViewController::viewDidLoad()
{
    InteractionBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    m_teacherSubmitArr.clear();
    // Goes into the hide request as its type and also into the ledger keys of those sends, so it
    // has to be set before a row is wired or the ledger observed.
    m_replyType = 2;
    // The order counts. initUiView sets userType, which initUserTypeView reads, and adds the table
    // before the bar so that the bar lies on top. The bar must exist before m_sendBusy can watch
    // its send button.
    initUiView();
    initInputTextView();
    m_sendBusy.watch(m_inputTextView->sendBtn(), weakSelf(), &VLHomeworkDetailViewController::isCommentSending);
    initUserTypeView();
    auto weak = weakSelf();
    auto& center = NotificationCenter::defaultCenter();
    m_keyboardShowObserver = center.addObserver(Keyboard::WillShowNotification, [weak](const Notification& notification) {
        auto self = weak.lock();
        if (!self)
            return;
        const double keyboardTop = Keyboard::endFrame(notification).y();
        View::animate(Keyboard::animationDuration(notification), [self, keyboardTop] {
            const double height = self->m_inputTextView->frame().height();
            self->moveBar(keyboardTop - kTopInset - height, height);
            self->view()->bringSubviewToFront(self->m_inputTextView);
        });
        // Despite its name this holds a y position: the top of a bar of plain kBarHeight resting
        // on the keyboard. resizeTextViewHeightWhenEdit passes it on when the text changes, so it
        // is worked out from kBarHeight and not from the bar's present height. The fraction is
        // dropped: 251.7 is kept as 251.
        self->m_changedTextViewHeight = static_cast<long long>(std::trunc(keyboardTop - kTopInset - kBarHeight));
    });
    m_keyboardHideObserver = center.addObserver(Keyboard::WillHideNotification, [weak](const Notification&) {
        if (auto self = weak.lock()) {
            self->m_inputTextView->placeHolderLabel()->setText(self->m_inputTextView->textView()->text().empty() ? kHint : "");
            self->resizeTextViewHeightWhenHide();
        }
    });
    // The answers' buttons come back on when their sends end, whatever screen sent them.
    m_sendWatch = SendLedger::shared().observe([weak](const std::string& key, const Json&) {
        auto self = weak.lock();
        if (!self)
            return;
        // Comment sends are not looked for here, because they switch the bar's send button, which
        // m_sendBusy watches, and no button in a row.
        if (key.starts_with(GetHomeworkDetailService::praiseAction) || key.starts_with(GetHomeworkDetailService::shareAction)
            || key.starts_with(ReplyShield::keyPrefix(self->m_replyType)))
            self->reloadTable();
    });
    // Both observers below listen to the same notification. The type bound into each lets
    // taskReported drop the notices meant for the other, so one task is not handled twice.
    auto taskObserver = [weak](long type) {
        return [weak, type](const Notification& notification) {
            if (auto self = weak.lock())
                self->taskReported(notification.object, type);
        };
    };
    m_answerTaskObserver = center.addObserver(VLBackgroundTaskManager::taskNotification, taskObserver(VLBackgroundTask::Feedback));
    m_homeworkTaskObserver = center.addObserver(VLBackgroundTaskManager::taskNotification, taskObserver(VLBackgroundTask::Homework));
    loadLocalTask();
    m_homeworkTable->addHeader([weak] {
        if (auto self = weak.lock())
            self->tableHeaderLoad();
    });
    m_homeworkTable->addFooter([weak] {
        if (auto self = weak.lock())
            self->tableFooterLoad();
    });
}

void VLHomeworkDetailViewController::viewWillAppear(bool animated)
{
    InteractionBaseViewController::viewWillAppear(animated);
    // Back from the read records or the player the box shows only while a load is still out.
    showLoadingAnimation(m_loadsOut > 0);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void VLHomeworkDetailViewController::viewWillDisappear(bool animated)
{
    InteractionBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void VLHomeworkDetailViewController::initUiView()
{
    InteractionBaseViewController::initUiView();
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringHomeworkDetail", "kVorloTitleStringHomeworkDetail"));
    userType = json::intValue(UserInfo::sharedUserInfo()->userType);
    const Size screen = screenSize();
    m_homeworkTable = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 44 });
    m_homeworkTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto self = weakSelf().lock();
    m_homeworkTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_homeworkTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_homeworkTable);
    m_homeworkData = Json::array();
    getData();
}

void VLHomeworkDetailViewController::initInputTextView()
{
    const Size screen = screenSize();
    m_inputTextView = InputTextView::create({ 0, screen.height - kTopInset, screen.width, kBarHeight });
    auto weak = weakSelf();
    m_inputTextView->sendBtn()->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->sendBtnClicked();
    }, ControlEvent::TouchUpInside);
    m_inputTextView->emotionBtn()->addTarget([weak](Control& sender) {
        if (auto self = weak.lock())
            self->emotionSwitchAction(static_cast<Button&>(sender));
    }, ControlEvent::TouchUpInside);
    m_inputTextView->textView()->setDelegate(std::static_pointer_cast<TextViewDelegate>(weak.lock()));
    m_inputTextView->placeHolderLabel()->setText(kHint);
    view()->addSubview(m_inputTextView);
}

void VLHomeworkDetailViewController::initUserTypeView()
{
    if (userType != kParent)
        return;
    showSendButton();
    rightBtn()->setBackgroundImage(Image::imageNamed("btb_jzy"), ControlState::Normal);
}

void VLHomeworkDetailViewController::getData()
{
    requestPost();
    requestAnswers(m_pager.refresh());
}

void VLHomeworkDetailViewController::requestPost()
{
    // The held post goes as soon as a new one is asked for, and the table is not reloaded here.
    // Cell and height code can therefore be asked for a post row while this list is empty and must
    // test for that.
    m_teacherSubmitArr.clear();
    HttpRequestData request;
    request.data["homeworkId"] = m_homeworkId;
    loadStarted();
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/garden/homeworkDetail", request.data,
        [weak](const Json& answer) {
            if (auto self = weak.lock())
                self->postAnswered(&answer);
        },
        [weak] {
            if (auto self = weak.lock())
                self->postAnswered(nullptr);
        });
}

void VLHomeworkDetailViewController::requestAnswers(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    loadStarted();
    // The ask travels with the request and is read back from the reply by askOf, which ties a late
    // reply to the page it was for. It is handed over before getService starts the request.
    service()->setParam(ask.carried());
    service()->getService(NoticeRequest::deviceDigest(), user->userId, user->userType, m_homeworkId, user->classId, user->schoolId,
        user->babyId, ask.page);
}

// Counts the requests still out, for the post and for answer pages alike. Opening the screen takes
// the count to 1 and then 2; the first reply leaves it at 1 with the box still up, and the second
// brings it to 0 and closes it.
void VLHomeworkDetailViewController::loadStarted()
{
    ++m_loadsOut;
    showLoadingAnimation(true);
}

// Must run once for each loadStarted, whether the request succeeded or not. The test for a count
// above 0 keeps a surplus call from driving it negative, after which the box would no longer close
// at the right time.
void VLHomeworkDetailViewController::loadEnded()
{
    if (m_loadsOut > 0 && --m_loadsOut == 0)
        showLoadingAnimation(false);
}

// A null answer stands for a request that failed. loadEnded comes ahead of the checks, since a
// return before it would leave the loading box up.
void VLHomeworkDetailViewController::postAnswered(const Json* answer)
{
    loadEnded();
    if (!NoticeRequest::accepted(answer))
        return;
    const Json& record = json::member(*answer, "resultInfo");
    if (!record.is_object() || record.empty())
        return;
    // The raw record is kept beside the model: the model feeds the rows, while the modify screen
    // and the browse records are opened with values from this dictionary.
    m_homeworkDic = record;
    m_teacherSubmitArr.push_back(VLHomeWorkModel::initWithDictionary(record));
    reloadTable();
}

void VLHomeworkDetailViewController::tableHeaderLoad() { requestAnswers(m_pager.refresh()); }

void VLHomeworkDetailViewController::tableFooterLoad()
{
    // A page under way is not asked twice.
    if (auto ask = m_pager.loadMore())
        requestAnswers(*ask);
    else
        m_homeworkTable->footerEndRefreshing();
}

void VLHomeworkDetailViewController::answersAnswered(const ListPager::Ask& ask, const Json& answer)
{
    const long long result = json::integerValue(answer, "result");
    if (ResponseEnvelope::hasSuccessResult(answer)) {
        m_homeworkTable->headerEndRefreshing();
        m_homeworkTable->footerEndRefreshing();
        const Json& records = json::member(answer, "resultInfo");
        // The pager is told how many rows came, with 0 standing in when resultInfo is not an
        // array.
        m_pager.received(ask, records.is_array() ? records.size() : 0);
        if (records.is_array() && !records.empty()) {
            // The old rows go only now, when a first page with content has arrived, so the list
            // stays readable while a refresh is under way.
            if (ask.replaces)
                m_homeworkData = Json::array();
            // An answer handed in meanwhile shifts the pages: the rows held come again.
            ListPager::appendNew(m_homeworkData, records, "feedbackId");
            reloadTable();
        } else {
            // A page without rows takes the footer away, so the user cannot pull for another one.
            // The notice that there is no more is kept for lists of two or more answers; with none
            // or one the footer goes silently.
            m_homeworkTable->removeFooter();
            if (m_homeworkData.size() >= 2)
                ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", "TOAST_NO_MORE_DATA"));
        }
    } else {
        m_pager.failed(ask);
        if (result == 5)
            ToastChannel::show(kSignedElsewhere);
    }
    if (!m_homeworkData.empty())
        reloadTable();
}

void VLHomeworkDetailViewController::reloadTable()
{
    if (m_homeworkTable)
        m_homeworkTable->reloadData();
}

void VLHomeworkDetailViewController::loadLocalTask()
{
    // These tasks are the pending answers the table draws. Whether this list is empty also decides
    // the number of sections, so a change to it calls for a full reload and not for the update of
    // single rows.
    auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(VLBackgroundTask::Feedback);
    m_localTaskArr = tasks ? *tasks : std::vector<TaskPtr> {};
    if (m_localTaskArr.empty())
        return;
    createThumbnail();
    reloadTable();
}

// Tasks of the homework type are held only for taskReported to mark or remove. No section of the
// table reads this list.
void VLHomeworkDetailViewController::loadLocalTask1()
{
    auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(VLBackgroundTask::Homework);
    m_localTaskArr1 = tasks ? *tasks : std::vector<TaskPtr> {};
    if (!m_localTaskArr1.empty())
        reloadTable();
}

// The pictures are gathered here on the main loop, scaled on a worker, and applied back here to
// the tasks that are still listed, by id: the worker touches no view and no task.
void VLHomeworkDetailViewController::createThumbnail()
{
    auto weak = weakSelf();
    m_thumbnails.make(m_localTaskArr, [weak] {
        if (auto self = weak.lock())
            self->reloadTable();
    });
}

// The notice is text in three parts joined by "#": task type, task id and outcome, where 0 means
// done and any other number failed. For a feedback task, an ending of "#42#0" removes pending row
// 42 and loads the answers again, while "#42#1" keeps the row and flags it. Text with another
// number of parts is dropped.
void VLHomeworkDetailViewController::taskReported(const Json& object, long type)
{
    if (!object.is_string())
        return;
    auto parts = split(object.get<std::string>(), "#");
    if (parts.size() != 3 || json::integerValue(Json(parts[0])) != type)
        return;
    const long long taskId = json::integerValue(Json(parts[1]));
    const bool failed = json::integerValue(Json(parts[2])) != 0;
    auto& tasks = type == VLBackgroundTask::Feedback ? m_localTaskArr : m_localTaskArr1;
    auto at = std::find_if(tasks.begin(), tasks.end(), [&](const TaskPtr& task) { return task->taskId == taskId; });
    // A failed task stays listed, because its row carries the retry button. Nothing has changed on
    // the server, so no load follows.
    if (failed) {
        if (at != tasks.end()) {
            (*at)->isFailed = true;
            reloadTable();
        }
        return;
    }
    if (at != tasks.end()) {
        tasks.erase(at);
        reloadTable();
    }
    // Reached for a finished task even if its id is not in the list here, so a send this screen
    // did not hold still brings fresh data. The finished answer leaves the pending rows above and
    // returns as a server record with the first page; the post is asked for in either case.
    if (type == VLBackgroundTask::Feedback)
        requestAnswers(m_pager.refresh());
    requestPost();
}

// A send has just been queued as a background task, so only the local list is read again. The
// server's data follows later, when taskReported hears that the task is done.
void VLHomeworkDetailViewController::publishInBackgroundTassk()
{
    if (userType == kTeacher)
        loadLocalTask1();
    else
        loadLocalTask();
}

// Nothing is queued in this case, so the server is asked at once. For a teacher only the post is
// loaded again, for others the answers as well.
void VLHomeworkDetailViewController::publishDirectly()
{
    if (userType != kTeacher)
        requestAnswers(m_pager.refresh());
    requestPost();
}

// Serves three callers with one kind of dictionary: the post, an answer from the server, or a
// pending task converted by convertTaskDataToDictionary. This screen goes along as the opener. If
// the screen cannot be made, or there is no navigation controller, nothing is pushed.
void VLHomeworkDetailViewController::openModify(const Json& values)
{
    AppDelegate::shared()->flags().isHomeWork = true;
    ScreenArgs args(Json { { "obj", values } });
    args.setOpener<PublishRefreshDelegate>(std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock()));
    auto screen = AppSeams::shared().screens.make("VLHomeworkModifyViewController", args);
    if (screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

void VLHomeworkDetailViewController::openAnswerScreen()
{
    AppDelegate::shared()->flags().isHomeWork = true;
    ScreenArgs args(Json { { "homeworkId", json::integerValue(m_homeworkId) }, { "classId", selectClassId } });
    args.setOpener<PublishRefreshDelegate>(std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock()));
    auto screen = AppSeams::shared().screens.make("VLSubmitHomeworkViewController", args);
    if (screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

void VLHomeworkDetailViewController::sendBtnClick()
{
    if (userType == kParent)
        openAnswerScreen();
    else
        openModify(m_homeworkDic);
}

void VLHomeworkDetailViewController::modifyHomework() { openModify(m_homeworkDic); }

// The name put on a praise mark or comment that is shown before the server has replied: the user's
// own name for a teacher, the relation text for anyone else.
std::string VLHomeworkDetailViewController::commenterName() const
{
    return userType == kTeacher ? UserInfo::sharedUserInfo()->userName : GetRelationString::getRelationString();
}

// A teacher recommends and hides only the answers of a homework he sent.
bool VLHomeworkDetailViewController::mayModerate() const
{
    return userType == kTeacher && json::integerValue(UserInfo::sharedUserInfo()->userId) == m_publishId;
}

void VLHomeworkDetailViewController::praiseAction(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_homeworkData.size())
        return;
    // A copy is changed and written back only once the ledger has taken the send, so a refused tap
    // leaves the held row as it was.
    Json record = m_homeworkData[static_cast<std::size_t>(row)];
    if (!record.is_object())
        return;
    if (json::integerValue(record, "isPraise") >= 1) {
        ToastChannel::show(kPraisedAlready);
        return;
    }
    const Json mark = { { "content", kPraiseMark }, { "accountName", commenterName() } };
    // Keeps the values from before the tap for undo. With praiseNum 4 and isPraise 0 the row shows
    // 5 and 1 at once, and a failure puts 4 and 0 back. The row and the feedbackId let answerFor
    // find the same answer again, and the mark is what takeBack removes.
    Json context = { { "undo", "praise" }, { "row", row }, { "feedbackId", json::member(record, "feedbackId") },
        { "praiseNum", json::member(record, "praiseNum") }, { "isPraise", json::member(record, "isPraise") }, { "comment", mark } };
    auto user = UserInfo::sharedUserInfo();
    const bool sent = GetHomeworkDetailService::sendThroughLedger(GetHomeworkDetailService::praiseKey(json::member(record, "feedbackId")), weakSelf(), context, [&](GetHomeworkDetailService& service) {
        service.praiseHomework(NoticeRequest::deviceDigest(), user->userId, user->userType, user->classId, user->schoolId,
            json::member(record, "feedbackId"));
    });
    if (!sent)
        return;
    // The saturating sum leaves a count that is already at its limit where it is, instead of
    // overflowing.
    record["praiseNum"] = saturating::add(json::integerValue(record, "praiseNum"), 1);
    record["isPraise"] = saturating::add(json::integerValue(record, "isPraise"), 1);
    HomeworkComments::putOnTop(record, mark);
    m_homeworkData[static_cast<std::size_t>(row)] = record;
    tapBegin();
    reloadTable();
}

void VLHomeworkDetailViewController::shareAction(int row)
{
    // For everyone but a teacher the recommend button serves as the praise button, which is why
    // wireAnswerRow hides their separate one.
    if (userType != kTeacher) {
        praiseAction(row);
        return;
    }
    if (row < 0 || static_cast<std::size_t>(row) >= m_homeworkData.size())
        return;
    Json& record = m_homeworkData[static_cast<std::size_t>(row)];
    if (!record.is_object())
        return;
    // Any value other than 0 counts as on and flips to 0; a 0 flips to 1. The context below is
    // built from the record while it still holds the old value.
    const int isShare = json::integerValue(record, "isShare") == 0 ? 1 : 0;
    Json context = { { "undo", "share" }, { "row", row }, { "feedbackId", json::member(record, "feedbackId") },
        { "isShare", json::member(record, "isShare") } };
    auto user = UserInfo::sharedUserInfo();
    // A second flip while the first is out would flip the answer back on the server.
    const bool sent = GetHomeworkDetailService::sendThroughLedger(GetHomeworkDetailService::shareKey(json::member(record, "feedbackId")), weakSelf(), context, [&](GetHomeworkDetailService& service) {
        service.updateShare(NoticeRequest::deviceDigest(), user->userId, user->userType, json::member(record, "feedbackId"), user->classId,
            user->schoolId, isShare);
    });
    if (!sent)
        return;
    record["isShare"] = isShare;
    reloadTable();
}

void VLHomeworkDetailViewController::screenBtnClick(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_homeworkData.size())
        return;
    Json& record = m_homeworkData[static_cast<std::size_t>(row)];
    if (!record.is_object())
        return;
    // A second flip while the first is out would flip the answer back on the server.
    auto ticket = SendLedger::shared().start(shieldKey(json::member(record, "feedbackId")));
    if (!ticket)
        return;
    // Unlike praise and recommend, the ledger ticket is taken first and the request posted with it
    // directly, without the service. Everything that can refuse the tap is therefore behind us
    // when the record changes.
    m_isScreen = json::integerValue(record, "isOpen") == 0 ? 1 : 0;
    Json context = { { "undo", "open" }, { "row", row }, { "feedbackId", json::member(record, "feedbackId") },
        { "isOpen", json::member(record, "isOpen") } };
    record["isOpen"] = m_isScreen;
    HttpRequestData request;
    request.data["type"] = m_replyType;
    request.data["isOpen"] = m_isScreen;
    request.data["serviceId"] = json::member(record, "feedbackId");
    ScreenScope scope(this);
    auto weak = weakSelf();
    // The context is captured by value and the record is not captured at all: the list may have
    // been replaced when the reply comes, and a reference into it would dangle. undo looks the
    // answer up afresh.
    SendLedger::post(*ticket, ReplyShield::path, request.data, [weak, context](const Json* answer) {
        if (auto self = weak.lock())
            self->shieldAnswered(answer, context);
    });
    reloadTable();
}

// An accepted reply needs no work, because the row has shown the new state since the tap.
void VLHomeworkDetailViewController::shieldAnswered(const Json* answer, const Json& context)
{
    if (!NoticeRequest::accepted(answer))
        undo(context);
}

// Bound to the screen button of a parent's row, which wireAnswerRow restyles as a comment button.
// It notes the row for sendBtnClicked and asks for the keyboard, whose show notice then lifts the
// bar.
void VLHomeworkDetailViewController::shareAction1(int row)
{
    if (userType == kTeacher)
        return;
    m_submitCommentIndex = row;
    m_inputTextView->textView()->becomeFirstResponder();
}

// One button with two meanings: it starts a comment for a teacher and opens the answer for
// modifying for anyone else. The teacher's branch stores the row unchecked, since sendBtnClicked
// tests it against the list as it stands when the comment is sent.
void VLHomeworkDetailViewController::commentAction(int row)
{
    if (userType == kTeacher) {
        m_submitCommentIndex = row;
        m_inputTextView->textView()->becomeFirstResponder();
        return;
    }
    // An answer row's button: the answer at its row (a pending row's button goes to modifyPending,
    // so a row number that both lists share never opens a task in place of an answer).
    if (row < 0 || static_cast<std::size_t>(row) >= m_homeworkData.size())
        return;
    openModify(m_homeworkData[static_cast<std::size_t>(row)]);
}

void VLHomeworkDetailViewController::modifyPending(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_localTaskArr.size())
        return;
    const auto& task = m_localTaskArr[static_cast<std::size_t>(row)];
    // A task still on its way cannot be opened for modifying; it has to have finished or failed
    // first.
    if (!task->isComplete && !task->isFailed)
        return;
    openModify(VLBackgroundTask::convertTaskDataToDictionary(*task));
}

void VLHomeworkDetailViewController::retryButtonClickAction(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_localTaskArr.size())
        return;
    const auto& task = m_localTaskArr[static_cast<std::size_t>(row)];
    if (!task->isFailed || task->isComplete)
        return;
    VLBackgroundTaskManager::sharedInstance()->retryTask(task->taskId);
    // Cleared by hand so that the row goes back to its sending state at once. Should the new try
    // fail too, taskReported sets the flag again.
    task->isFailed = false;
    reloadTable();
}

// The row number alone is not enough, since a refresh may have put another answer there while the
// send was out. If row 2 held answer 17 at the tap and holds 18 now, the result is null and undo
// changes nothing. A negative row becomes a huge unsigned number and fails the bound test. The
// pointer leads into m_homeworkData and is good only until that list changes.
Json* VLHomeworkDetailViewController::answerFor(const Json& context)
{
    const auto row = static_cast<std::size_t>(json::integerValue(context, "row"));
    if (row >= m_homeworkData.size())
        return nullptr;
    Json& record = m_homeworkData[row];
    if (!record.is_object() || json::text(record, "feedbackId") != json::text(context, "feedbackId"))
        return nullptr;
    return &record;
}

// The "undo" entry of the context says which tap is taken back, and only the fields that tap
// changed are restored. Other changes made to the record in the meantime therefore stay.
void VLHomeworkDetailViewController::undo(const Json& context)
{
    const std::string kind = json::description(context, "undo");
    Json* record = answerFor(context);
    if (!record)
        return;
    // Praise and comment both put a line on top of the answer's comments, so both remove it again.
    // Only praise has counters to restore, and only a comment has typed text to give back.
    if (kind == "praise" || kind == "comment") {
        HomeworkComments::takeBack(*record, json::member(context, "comment"));
        if (kind == "praise") {
            (*record)["praiseNum"] = json::member(context, "praiseNum");
            (*record)["isPraise"] = json::member(context, "isPraise");
        } else {
            // The text comes back to the bar for another try, unless something new was typed meanwhile.
            auto textView = m_inputTextView->textView();
            if (textView->text().empty()) {
                textView->setText(json::description(context, "text"));
                textViewDidChange(*textView);
            }
        }
    } else if (kind == "share") {
        (*record)["isShare"] = json::member(context, "isShare");
    } else if (kind == "open") {
        (*record)["isOpen"] = json::member(context, "isOpen");
    }
    reloadTable();
}

void VLHomeworkDetailViewController::sendBtnClicked()
{
    // The index was noted when the comment was begun, by commentAction or shareAction1, and the
    // list may have changed since, so it is checked here again. These tests come before
    // commentToSend, and a refused send leaves the typed text alone.
    if (isCommentSending() || m_submitCommentIndex < 0 || static_cast<std::size_t>(m_submitCommentIndex) >= m_homeworkData.size()
        || !m_homeworkData[static_cast<std::size_t>(m_submitCommentIndex)].is_object())
        return;
    std::optional<std::string> text = CommentBarSizing::commentToSend(*m_inputTextView, kCommentLimit);
    if (!text)
        return;
    auto user = UserInfo::sharedUserInfo();
    // Works on the held record itself, before the request goes out. What comes back holds both the
    // comment to send and the context that undo needs if the send fails.
    HomeworkComments::Sending sending = HomeworkComments::show(m_homeworkData[static_cast<std::size_t>(m_submitCommentIndex)],
        m_submitCommentIndex, *text, commenterName(), user->logoUrl());
    // One comment on the homework's answers at a time, from this screen or any other screen of the
    // homework (the older detail too): isCommentSending() refused it above while one is out.
    GetHomeworkDetailService::sendThroughLedger(commentKey(), weakSelf(), sending.undo, [&](GetHomeworkDetailService& service) {
        service.addComment(NoticeRequest::deviceDigest(), user->userId, user->userType, user->schoolId, user->classId, sending.comment);
    });
    tapBegin();
    auto textView = m_inputTextView->textView();
    textView->setText("");
    textViewDidChange(*textView);
}

void VLHomeworkDetailViewController::commentAnswered(const Json& answer)
{
    if (!answer.is_object())
        return;
    const long long result = json::integerValue(answer, "result");
    if (ResponseEnvelope::hasSuccessResult(answer)) {
        // The comment has been in the record since the send, but sendBtnClicked does not reload
        // the table; this is where it is sure to be drawn.
        reloadTable();
        return;
    }
    if (result == 5)
        ToastChannel::show(kSignedElsewhere);
    undo(answer);
}

void VLHomeworkDetailViewController::dataComplete(const Json& result, int tag)
{
    switch (tag) {
    case GetHomeworkDetailService::detailTag:
        // Runs for each detail reply, even one whose ask the pager does not recognise any more,
        // because each such request raised the count when it started.
        loadEnded();
        if (auto ask = m_pager.askOf(result))
            answersAnswered(*ask, result);
        return;
    case GetHomeworkDetailService::commentTag:
        commentAnswered(result);
        return;
    case GetHomeworkDetailService::praiseTag:
    case GetHomeworkDetailService::shareTag:
        // Success needs nothing further, as the row changed with the tap. The reply is expected to
        // carry the context of the send, since undo reads its row and old values from it.
        if (!NoticeRequest::accepted(&result))
            undo(result);
        return;
    default:
        return;
    }
}

void VLHomeworkDetailViewController::dataFailed(const Json& error, int tag)
{
    if (tag == GetHomeworkDetailService::detailTag) {
        loadEnded();
        // Only the page's own failure ends it; a later page's answer has superseded an older one.
        auto ask = m_pager.askOf(error);
        if (!ask)
            return;
        m_pager.failed(*ask);
        m_homeworkTable->headerEndRefreshing();
        m_homeworkTable->footerEndRefreshing();
    }
    ToastChannel::show(kNetworkFailure);
    // Only these three sends show their result ahead of the reply and so have something to take
    // back; a failed page load has not touched the rows.
    if (tag == GetHomeworkDetailService::praiseTag || tag == GetHomeworkDetailService::shareTag || tag == GetHomeworkDetailService::commentTag)
        undo(error);
}

void VLHomeworkDetailViewController::moveBar(double y, double height)
{
    m_inputTextView->setFrame({ 0, y, screenSize().width, height });
}

// Brings the bar to rest: keyboard down, emotion panel closed, button back to mode 0, bar at the
// bottom. moveBar follows the resize on purpose, so that the plain kBarHeight replaces whatever
// height the resize gave.
void VLHomeworkDetailViewController::tapBegin()
{
    const Size screen = screenSize();
    view()->endEditing(true);
    EmotionWindow::dismiss();
    resizeTextViewHeightWhenHide();
    CommentBarSizing::setEmotionMode(*m_inputTextView, 0);
    moveBar(screen.height - kTopInset, kBarHeight);
    m_inputTextView->textView()->resignFirstResponder();
}

// The tag of the button holds the mode, with any value other than 0 meaning that the emotion panel
// is up. A tap then goes back to the keyboard; with 0 it swaps the keyboard for the panel.
void VLHomeworkDetailViewController::emotionSwitchAction(Button& sender)
{
    if (sender.tag() != 0) {
        CommentBarSizing::setEmotionMode(*m_inputTextView, 0);
        m_inputTextView->textView()->becomeFirstResponder();
        EmotionWindow::dismiss();
        return;
    }
    CommentBarSizing::setEmotionMode(*m_inputTextView, 1);
    // Giving up focus can set off the keyboard's hide notice, whose observer returns the bar to
    // the bottom. The move to the place above the panel therefore has to come after it.
    m_inputTextView->textView()->resignFirstResponder();
    const double top = screenSize().height - kTopInset - kEmotionPanelHeight - kBarHeight;
    moveBar(top, kBarHeight);
    // The same kind of y as the keyboard observer stores, so growing text is measured from the
    // panel while that is up.
    m_changedTextViewHeight = static_cast<long long>(std::trunc(top));
    EmotionWindow::show(shared_from_this());
}

void VLHomeworkDetailViewController::resizeTextViewHeightWhenEdit()
{
    CommentBarSizing::resizeForEditing(*m_inputTextView, static_cast<double>(m_changedTextViewHeight), screenSize().width);
}

void VLHomeworkDetailViewController::resizeTextViewHeightWhenHide()
{
    const Size screen = screenSize();
    CommentBarSizing::resizeForHidden(*m_inputTextView, screen.height - kTopInset, screen.width);
}

// Touching the text while the panel is up brings the keyboard back, so the mode has to follow.
// Left at 1, the next tap on the switch button would take the branch for closing the panel and not
// the one for opening it.
void VLHomeworkDetailViewController::textViewDidBeginEditing(TextView&)
{
    if (m_inputTextView->emotionBtn()->tag() == 1)
        CommentBarSizing::setEmotionMode(*m_inputTextView, 0);
}

// Keeps hint, length and bar size in step with the text. sendBtnClicked and undo call it by hand
// after they set the text in code.
void VLHomeworkDetailViewController::textViewDidChange(TextView& textView)
{
    if (textView.text().empty()) {
        m_inputTextView->placeHolderLabel()->setText(kHint);
        return;
    }
    m_inputTextView->placeHolderLabel()->setText({});
    // Length is counted in UTF-16 units, so an emoji outside the basic plane counts as two. Text
    // over the limit is cut to its first kTypingLimit units, which also covers a long paste.
    if (utf16Length(textView.text()) > kTypingLimit) {
        textView.setText(utf16Prefix(textView.text(), kTypingLimit));
        ToastChannel::show("最多输入140字！");
    }
    resizeTextViewHeightWhenEdit();
}

bool VLHomeworkDetailViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    // Tests the text already there, not the length the change would give. An empty replacement is
    // a deletion and always passes, so text over the limit can still be shortened.
    if (utf16Length(textView.text()) > kCommentLimit && !text.empty()) {
        ToastChannel::show("最多输入500字！");
        return false;
    }
    // The return key sends the comment and never enters the text. Only a lone line break is
    // caught; pasted text that merely contains one goes in as it is.
    if (text == "\n") {
        sendBtnClicked();
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

void VLHomeworkDetailViewController::textViewDidChangeSelection(TextView& textView)
{
    // Remembered because opening the emotion panel takes the focus from the text, and
    // selectEmotionName still has to insert at the place where the cursor was.
    m_cursorLocation = static_cast<long long>(textView.selectedRange().location);
}

void VLHomeworkDetailViewController::selectEmotionName(const std::string& name)
{
    CommentBarSizing::insertEmotion(*m_inputTextView, m_cursorLocation, name, kCommentLimit, kHint);
    resizeTextViewHeightWhenEdit();
}

void VLHomeworkDetailViewController::deleteEmotion()
{
    CommentBarSizing::deleteEmotion(*m_inputTextView, kHint);
    resizeTextViewHeightWhenEdit();
}

// Section 0 is the post and 1 its counts. Pending answers, if there are any, take section 2 and
// push the server's answers to 3; otherwise those are section 2. answerSection() has to follow the
// same rule.
int VLHomeworkDetailViewController::numberOfSectionsInTableView(TableView&) { return m_localTaskArr.empty() ? 3 : 4; }

// With two pending answers and ten from the server the sections have 1, 1, 2 and 10 rows. With
// none pending, the first two follow the number of posts held and section 2 has the ten. While
// answers are pending, sections 0 and 1 have a row even before the post has arrived.
int VLHomeworkDetailViewController::numberOfRowsInSection(TableView&, int section)
{
    const bool pending = !m_localTaskArr.empty();
    switch (section) {
    case 0:
    case 1:
        return pending ? 1 : static_cast<int>(m_teacherSubmitArr.size());
    case 2:
        return pending ? static_cast<int>(m_localTaskArr.size()) : static_cast<int>(m_homeworkData.size());
    default:
        return static_cast<int>(m_homeworkData.size());
    }
}

// Heights come from two cells kept only for measuring, made on first use and laid out by the same
// code as the rows that are drawn. A change to a cell's layout thus reaches its height by itself.
// The measuring cells are overwritten on each call and must not be put in the table.
std::optional<double> VLHomeworkDetailViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.section == 0) {
        // A row may exist before its post does; the fallback matches the 300 of the cell's own
        // layout.
        if (m_teacherSubmitArr.empty())
            return 300.0;
        if (!m_postSizer)
            m_postSizer = VLHomeWorkTeacherSendCell::fromNib();
        return m_postSizer->returnCellHeight(&m_teacherSubmitArr.front(), indexPath);
    }
    if (indexPath.section == 1)
        return isEditorTeacher() ? 100.0 : 40.0;
    if (!m_answerSizer)
        m_answerSizer = VLHomeWorkStudentCell::fromNib();
    if (indexPath.section != answerSection()) {
        if (row >= m_localTaskArr.size())
            return 0.0;
        return m_answerSizer->setData(*m_localTaskArr[row], indexPath, userType);
    }
    if (row >= m_homeworkData.size())
        return 0.0;
    return m_answerSizer->setData(m_homeworkData[row], indexPath, userType);
}

std::shared_ptr<TableViewCell> VLHomeworkDetailViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto weak = weakSelf();
    if (indexPath.section == 0) {
        auto cell = std::dynamic_pointer_cast<VLHomeWorkTeacherSendCell>(tableView.dequeueReusableCellWithIdentifier(VLHomeWorkTeacherSendCell::kNibName));
        if (!cell)
            cell = VLHomeWorkTeacherSendCell::fromNib();
        if (!m_teacherSubmitArr.empty())
            cell->setmodel(m_teacherSubmitArr.front(), indexPath);
        cell->setDelegate(std::static_pointer_cast<homeWorkCellDelegate>(weak.lock()));
        // A reused cell still has the target from its last use. Without the removal, one tap would
        // open the modify screen more than once.
        cell->modifyBtn->removeTarget(this);
        cell->modifyBtn->addTarget([weak](Control&) {
            if (auto self = weak.lock())
                self->modifyHomework();
        }, ControlEvent::TouchUpInside, this);
        return cell;
    }
    if (indexPath.section == 1) {
        VLHeaderViewCell::registerLayout();
        auto objects = Nib::load(VLHeaderViewCell::layoutName, nullptr);
        auto cell = objects.empty() ? nullptr : std::dynamic_pointer_cast<VLHeaderViewCell>(objects.front());
        // The table must get a cell in any case, so a layout that yields none is answered with a
        // plain one.
        if (!cell)
            return std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        if (!m_teacherSubmitArr.empty()) {
            const VLHomeWorkModel& post = m_teacherSubmitArr.front();
            using T = VLHomeWorkModel;
            cell->fill({ T::text(post.browseNum), T::text(post.visitorNum), T::text(post.commentNum), T::text(post.readAmount),
                T::text(post.level), T::text(post.logoUrls) });
        }
        // A row tap opens the browse records only for a teacher, so the parent's row goes without
        // this view.
        if (userType == kParent && cell->moreImag)
            cell->moreImag->setHidden(true);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<VLHomeWorkStudentCell>(tableView.dequeueReusableCellWithIdentifier(VLHomeWorkStudentCell::kNibName));
    if (!cell)
        cell = VLHomeWorkStudentCell::fromNib();
    cell->setDelegate(std::static_pointer_cast<stuHomeWorkCellDelegate>(weak.lock()));
    if (indexPath.section != answerSection()) {
        if (row < m_localTaskArr.size()) {
            cell->setData(*m_localTaskArr[row], indexPath, userType);
            wirePendingRow(*cell, indexPath.row);
        }
        return cell;
    }
    if (row < m_homeworkData.size()) {
        // The data goes in first. wireAnswerRow then hides, restyles and disables buttons for this
        // user, which a later layout could overwrite.
        cell->setData(m_homeworkData[row], indexPath, userType);
        wireAnswerRow(*cell, indexPath.row);
    }
    return cell;
}

void VLHomeworkDetailViewController::wireAnswerRow(VLHomeWorkStudentCell& cell, int row)
{
    auto weak = weakSelf();
    // Turns a method taking a row into a tap handler. Row and weak pointer are copied into it, so
    // it depends neither on the cell nor on this call's locals, and it does nothing once the
    // screen is gone.
    auto bind = [weak, row](void (VLHomeworkDetailViewController::*method)(int)) {
        return [weak, row, method](Control&) {
            if (auto self = weak.lock())
                ((*self).*method)(row);
        };
    };
    // Cells are reused among answer and pending rows, so each button loses the targets added for
    // this screen before new ones are set. Otherwise a tap would also act on the row the cell
    // showed before.
    for (const auto& button : { cell.praiseButton, cell.recommendButton, cell.screenButton, cell.commentButton, cell.retryButton }) {
        button->setTag(row);
        button->removeTarget(this);
    }
    cell.commentButton->addTarget(bind(&VLHomeworkDetailViewController::commentAction), ControlEvent::TouchUpInside, this);
    cell.recommendButton->addTarget(bind(&VLHomeworkDetailViewController::shareAction), ControlEvent::TouchUpInside, this);
    // A button whose send is out stays off, also on a row drawn again.
    const Json& feedbackId = json::member(m_homeworkData[static_cast<std::size_t>(row)], "feedbackId");
    const auto& ledger = SendLedger::shared();
    const bool praising = ledger.isBusy(GetHomeworkDetailService::praiseKey(feedbackId));
    cell.praiseButton->setEnabled(!praising);
    // For a teacher this button recommends, and only a recommend send holds it off. For others it
    // praises, so a praise still out must disable it too.
    cell.recommendButton->setEnabled(!ledger.isBusy(GetHomeworkDetailService::shareKey(feedbackId)) && (userType == kTeacher || !praising));
    // Only for a teacher does this button hide the answer. For others it opens the comment bar,
    // which a hide send need not block.
    cell.screenButton->setEnabled(userType != kTeacher || !ledger.isBusy(shieldKey(feedbackId)));
    if (userType == kTeacher) {
        cell.praiseButton->addTarget(bind(&VLHomeworkDetailViewController::praiseAction), ControlEvent::TouchUpInside, this);
        cell.screenButton->addTarget(bind(&VLHomeworkDetailViewController::screenBtnClick), ControlEvent::TouchUpInside, this);
        // A teacher who did not send this homework can still praise and comment, but gets neither
        // recommend nor hide.
        if (!mayModerate()) {
            cell.screenButton->setHidden(true);
            cell.recommendButton->setHidden(true);
        }
        return;
    }
    cell.praiseButton->setHidden(true);
    styleHomeworkButton(*cell.screenButton, VLHomeWorkStudentCell::kCommentImage, VLHomeWorkStudentCell::kCommentTitle);
    cell.screenButton->setHidden(false);
    cell.screenButton->addTarget(bind(&VLHomeworkDetailViewController::shareAction1), ControlEvent::TouchUpInside, this);
}

void VLHomeworkDetailViewController::wirePendingRow(VLHomeWorkStudentCell& cell, int row)
{
    auto weak = weakSelf();
    for (const auto& button : { cell.praiseButton, cell.recommendButton, cell.screenButton, cell.commentButton, cell.retryButton }) {
        button->setTag(row);
        button->removeTarget(this);
        // An answer row may have left the button disabled while its send was out. A pending row
        // has no ledger state, so each button is switched on again.
        button->setEnabled(true);
    }
    styleHomeworkButton(*cell.screenButton, VLHomeWorkStudentCell::kCommentImage, VLHomeWorkStudentCell::kCommentTitle);
    cell.commentButton->addTarget([weak, row](Control&) {
        if (auto self = weak.lock())
            self->modifyPending(row);
    }, ControlEvent::TouchUpInside, this);
    cell.retryButton->addTarget([weak, row](Control&) {
        if (auto self = weak.lock())
            self->retryButtonClickAction(row);
    }, ControlEvent::TouchUpInside, this);
}

void VLHomeworkDetailViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Only the counts row reacts to a tap, and only for a teacher with the edit right whose
    // account is not a virtual school one.
    if (indexPath.section != 1 || userType != kTeacher || UserInfo::sharedUserInfo()->isVirtualSchoolAccount
        || !UserPermission::hasHomeworkEditPermission())
        return;
    auto screen = AppSeams::shared().screens.make("NoticeBrowseRecordViewController",
        Json { { "contentId", m_homeworkId }, { "browseType", 2 }, { "readAmount", json::integerValue(m_homeworkDic, "readAmount") },
            { "notReadAmount", json::integerValue(m_homeworkDic, "notReadAmount") } });
    if (screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

void VLHomeworkDetailViewController::imageClickAction(ImageView& view, const IndexPath& indexPath)
{
    // The post list is emptied while a new post is being fetched, and a tap on a row still on
    // screen can come in just then.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_teacherSubmitArr.size())
        return;
    const VLHomeWorkModel& post = m_teacherSubmitArr[static_cast<std::size_t>(indexPath.row)];
    showMedia(post.photoType, post.urls, view);
}

void VLHomeworkDetailViewController::imageClickAction1(ImageView& view, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_homeworkData.size())
        return;
    const Json& record = m_homeworkData[static_cast<std::size_t>(indexPath.row)];
    showMedia(json::member(record, "photoType"), json::member(record, "urls"), view);
}

void VLHomeworkDetailViewController::showMedia(const Json& photoType, const Json& urls, ImageView& view)
{
    const std::string joined = VLHomeWorkModel::text(urls);
    // With type 1 the whole of urls is the path of a single video and goes to the player unsplit.
    // For other types urls is split into one photo per part, and each of them gets the tapped view
    // as its source.
    if (json::integerValue(photoType) == 1) {
        if (joined.empty())
            return;
        auto player = AppSeams::shared().screens.make("PlayViewController",
            Json { { "videoFileURL", UserInfo::getOssImgUrl(joined) }, { "videoFileName", joined } });
        if (player)
            presentViewController(player, true);
        return;
    }
    std::vector<BrowserPhoto> photos;
    auto source = std::static_pointer_cast<ImageView>(view.shared_from_this());
    for (const auto& part : HomeworkRowMedia::splitUrls(urls)) {
        BrowserPhoto photo;
        photo.url = UserInfo::getImgUrl(Json(part));
        photo.setSrcImageView(source);
        photos.push_back(std::move(photo));
    }
    // The browser is reached through a hook that may not be set, so it is tested before the call.
    // The tag of the tapped view goes along with the photos.
    if (auto& show = AppSeams::shared().showActivityPhotoBrowser)
        show(std::move(photos), view.tag(), false);
}

}
