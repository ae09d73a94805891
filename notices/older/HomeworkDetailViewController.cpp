/*
 * Shows one homework with its post in row 0 of m_homeworkData and the answers below it. The post
 * is requested first, and its arrival starts the request for the answers under the same pager ask;
 * later pages and refreshes fetch answers only. Praise, recommendation and comments change the
 * local record without waiting for the server, and each request carries a context from which undo
 * restores the record if it fails. SendLedger keys stop the same action from going out twice and
 * tell this screen when to enable the buttons again. The comment bar waits below the visible area
 * and moves with the keyboard or the emotion panel.
 */
#include "notices/older/HomeworkDetailViewController.h"

#include "core/requests/NoticeRequest.h"
#include "notices/GetHomeworkDetailService.h"
#include "notices/homework/VLHomeworkModifyViewController.h"
#include "notices/HomeworkComments.h"
#include "notices/older/HomeworkDetailCell.h"

#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/requests/BrowserPhoto.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/text/CommentBarSizing.h"
#include "widgets/text/EmotionWindow.h"
#include "widgets/text/GetRelationString.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr int kOlderTeacher = 1;
// Taken off screen heights and keyboard positions to turn them into y positions within this view.
constexpr double kOlderTopInset = 64;
constexpr double kBarHeight = CommentBarSizing::restingBarHeight;

Size olderScreenSize() { return Screen::main().bounds().size; }

// Praise and recommendation have a key for each answer, so work on one answer doesn't block
// another. The sending code, the ledger observer and configureCell must build keys through these
// helpers, or the busy state won't match.
std::string praiseKey(const Json& record) { return GetHomeworkDetailService::praiseKey(json::member(record, "feedbackId")); }

std::string shareKey(const Json& record) { return GetHomeworkDetailService::shareKey(json::member(record, "feedbackId")); }

}

// The sender given here is provisional: postAnswered replaces it with the post's own "publishId"
// before deciding on the edit button.
HomeworkDetailViewController::HomeworkDetailViewController(Json homeworkId, long long senderId)
    : m_homeworkId(std::move(homeworkId))
    , m_publishId(senderId)
{
}

HomeworkDetailViewController::~HomeworkDetailViewController() = default;

// The key covers the whole homework, not one answer, so a comment on one answer holds back
// comments on the others until it ends.
std::string HomeworkDetailViewController::commentKey() const { return GetHomeworkDetailService::commentKey(m_homeworkId); }

bool HomeworkDetailViewController::isCommentSending() const { return SendLedger::shared().isBusy(commentKey()); }

// Relies on shared_from_this, so the controller must already be owned by a shared_ptr. It can't be
// called from the constructor, which is why the wiring happens in viewDidLoad.
std::weak_ptr<HomeworkDetailViewController> HomeworkDetailViewController::weakSelf()
{
    return std::static_pointer_cast<HomeworkDetailViewController>(shared_from_this());
}

// Created on first use because the delegate pointer isn't available during construction. Page
// requests share this one service, and each sets its own ask as the parameter before sending.
const std::shared_ptr<GetHomeworkDetailService>& HomeworkDetailViewController::service()
{
    if (!m_homeworkDetailService)
        m_homeworkDetailService = std::make_shared<GetHomeworkDetailService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
    return m_homeworkDetailService;
}

// Each action that may be undone has a service of its own, whose answer carries what it changed.
std::shared_ptr<GetHomeworkDetailService> HomeworkDetailViewController::actionService(Json context)
{
    auto request = std::make_shared<GetHomeworkDetailService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
    request->setParam(std::move(context));
    return request;
}

void HomeworkDetailViewController::viewDidLoad()
{
    // The order matters: the table and the empty record list come first, then the comment bar,
    // which has to lie above the table and exist before its send button is watched. The first
    // request goes out last, when its answer has somewhere to go.
    InteractionBaseViewController::viewDidLoad();
    initUiView();
    initInputTextView();
    m_sendBusy.watch(m_inputTextView->sendBtn(), weakSelf(), &HomeworkDetailViewController::isCommentSending);
    auto weak = weakSelf();
    auto refresh = [weak](const Notification&) {
        if (auto self = weak.lock())
            self->refreshTableViewCell();
    };
    m_becomeActive = NotificationCenter::defaultCenter().addObserver(Application::DidBecomeActiveNotification, refresh);
    m_resignActive = NotificationCenter::defaultCenter().addObserver(Application::WillResignActiveNotification, refresh);
    // Wraps a member function as a notification handler that holds the screen weakly, so a
    // notification arriving after the screen has gone does nothing.
    auto forward = [weak](void (HomeworkDetailViewController::*handler)(const Notification&)) {
        return [weak, handler](const Notification& notification) {
            if (auto self = weak.lock())
                (self.get()->*handler)(notification);
        };
    };
    m_keyboardShow = NotificationCenter::defaultCenter().addObserver(Keyboard::WillShowNotification, forward(&HomeworkDetailViewController::changeKeyBoard));
    m_keyboardHide = NotificationCenter::defaultCenter().addObserver(Keyboard::WillHideNotification, forward(&HomeworkDetailViewController::hideKeyBoard));
    // An answer's buttons come back on when its praise or recommendation ends, whatever screen sent it.
    m_markWatch = SendLedger::shared().observe([weak](const std::string& key, const Json&) {
        auto self = weak.lock();
        if (!self)
            return;
        // Starts at 1 because row 0 is the post, which has no praise or recommendation. Reloading
        // the row runs configureCell, which asks the ledger again and sets the buttons.
        for (std::size_t row = 1; row < self->m_homeworkData.size(); ++row) {
            if (key == praiseKey(self->m_homeworkData[row]) || key == shareKey(self->m_homeworkData[row])) {
                self->reloadRow(static_cast<int>(row));
                return;
            }
        }
    });
    getData();
}

void HomeworkDetailViewController::initUiView()
{
    InteractionBaseViewController::initUiView();
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringHomeworkDetail", "kVorloTitleStringHomeworkDetail"));
    m_haveSubmitHomework = false;
    // Read once here; the edit button, the row setup and the actions all branch on this copy.
    userType = json::intValue(UserInfo::sharedUserInfo()->userType);
    isReturnRefresh = false;
    const Size screen = olderScreenSize();
    m_tableView = std::make_shared<TableView>(Rect { 8, 8, screen.width - 16, screen.height - 44 });
    auto self = weakSelf().lock();
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // The table belongs to this screen and keeps these closures, so a strong capture would form a
    // cycle and neither would be freed.
    auto weak = weakSelf();
    m_tableView->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->footerRefreshing();
    });
    m_tableView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->tapBegin();
    }));
    view()->addSubview(m_tableView);
    // An empty array means the post hasn't been loaded yet. send() relies on that, so after a
    // failed first load the next ask requests the post again.
    m_homeworkData = Json::array();
}

void HomeworkDetailViewController::initInputTextView()
{
    const Size screen = olderScreenSize();
    // The bar starts just below the visible area, at y 504 on a screen 568 high, and comes into
    // view when the keyboard or the emotion panel raises it.
    m_inputTextView = InputTextView::create({ 0, screen.height - kOlderTopInset, screen.width, CommentBarSizing::restingBarHeight });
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

void HomeworkDetailViewController::viewWillAppear(bool animated)
{
    InteractionBaseViewController::viewWillAppear(animated);
    // Paired with endLogPageView in viewWillDisappear; both must use the same page name.
    AnalyticsClient::shared().beginLogPageView(kPageName);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, false);
}

void HomeworkDetailViewController::viewWillDisappear(bool animated)
{
    InteractionBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
    // Only a non-teacher who has handed in or changed an answer makes the previous list refresh.
    // The flag isn't cleared here, so each later disappearance tells the listener again.
    if (userType != kOlderTeacher && m_haveSubmitHomework) {
        if (auto listener = delegate.lock())
            listener->refreshContentList(Json::object());
    }
}

// Depends on m_publishId, so it runs after the post has arrived. A teacher gets the edit button
// only as the publisher and with edit permission; another teacher gets no right button from here.
// Other users get the button with a different image. The hide flag set here also hides the share
// button in a teacher's rows, through configureCell.
void HomeworkDetailViewController::initUserTypeView()
{
    const long long userId = json::integerValue(UserInfo::sharedUserInfo()->userId);
    if (userType == kOlderTeacher && userId == m_publishId && UserPermission::hasHomeworkEditPermission()) {
        setHideEditButton(false);
        showSendButton();
        rightBtn()->setBackgroundImage(Image::imageNamed("modify-bg"), ControlState::Normal);
    } else if (userType == kOlderTeacher) {
        setHideEditButton(true);
    } else {
        setHideEditButton(true);
        showSendButton();
        rightBtn()->setBackgroundImage(Image::imageNamed("btb_jzy"), ControlState::Normal);
    }
}

void HomeworkDetailViewController::getData()
{
    // The pager decides whether a page may be asked for now; without an ask nothing is sent.
    if (auto ask = m_pager.loadMore())
        send(*ask);
}

void HomeworkDetailViewController::send(const ListPager::Ask& ask)
{
    // Once the post is held, a later page or a refresh goes straight to the answers, so the post
    // stays as it was first loaded.
    if (!m_homeworkData.empty()) {
        getHomeworkList(ask);
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    service()->setParam(ask.carried());
    service()->getService(NoticeRequest::deviceDigest(), user->userId, user->userType, m_homeworkId, user->classId, user->schoolId);
}

void HomeworkDetailViewController::getHomeworkList(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    // The ask travels with the request and is read back from the reply by askOf, which is how a
    // reply is matched to its page.
    service()->setParam(ask.carried());
    service()->getService(NoticeRequest::deviceDigest(), user->userId, user->userType, m_homeworkId, user->classId, user->schoolId,
        user->babyId, ask.page);
}

void HomeworkDetailViewController::footerRefreshing()
{
    // The footer animation ends before the request is sent, not when the page arrives, so it can't
    // stay spinning after a failure. A further pull goes through getData, where the pager decides.
    m_tableView->footerEndRefreshing();
    getData();
}

// Called by the modify form after publishing, since shareAction makes this screen its delegate.
// The argument is ignored: the first page is asked for again.
void HomeworkDetailViewController::refreshContentList(const Json&)
{
    if (userType != kOlderTeacher)
        m_haveSubmitHomework = true;
    isReturnRefresh = true;
    send(m_pager.refresh());
}

void HomeworkDetailViewController::dataComplete(const Json& result, int tag)
{
    switch (tag) {
    case GetHomeworkDetailService::oneHomeworkTag:
        // A reply whose ask the pager doesn't recognise is dropped, so it can't alter the rows.
        if (auto ask = m_pager.askOf(result))
            postAnswered(*ask, result);
        return;
    case GetHomeworkDetailService::detailTag:
        if (auto ask = m_pager.askOf(result))
            answersAnswered(*ask, result);
        return;
    case GetHomeworkDetailService::commentTag:
        // The comment is already in the record, so success only needs a redraw. On failure the
        // result still carries the sending context, which undo reads.
        if (ResponseEnvelope::hasSuccessResult(result)) {
            m_tableView->reloadData();
            return;
        }
        if (json::integerValue(result, "result") == 5)
            ToastChannel::show(kSignedElsewhere);
        undo(result);
        return;
    case GetHomeworkDetailService::praiseTag:
    case GetHomeworkDetailService::shareTag:
        // An accepted praise or recommendation is already on screen, and the ledger observer turns
        // the button back on, so only a refusal needs work here.
        if (!NoticeRequest::accepted(&result))
            undo(result);
        return;
    default:
        return;
    }
}

void HomeworkDetailViewController::postAnswered(const ListPager::Ask& ask, const Json& result)
{
    const long long code = json::integerValue(result, "result");
    const Json& post = json::member(result, "resultInfo");
    if (ResponseEnvelope::hasSuccessResult(result) && !json::isNull(post)) {
        // Must be set before initUserTypeView, which compares it with the user's id to decide
        // whether editing is offered.
        m_publishId = json::integerValue(post, "publishId");
        initUserTypeView();
        m_homeworkData = Json::array({ post });
        lastPicIndex = -1;
        lastPicIndex = caculateLastPicIndex(m_homeworkData, "urls");
        // The same page goes on with the answers.
        getHomeworkList(ask);
    } else {
        // Failure has to be reported to the pager here because no request for answers follows to
        // settle this ask. On success it stays open until answersAnswered settles it.
        m_pager.failed(ask);
        if (code == 5)
            ToastChannel::show(kSignedElsewhere);
    }
    // Shows the post at once, while its answers are still on the way.
    if (!m_homeworkData.empty())
        m_tableView->reloadData();
}

void HomeworkDetailViewController::answersAnswered(const ListPager::Ask& ask, const Json& result)
{
    const long long code = json::integerValue(result, "result");
    const Json& records = json::member(result, "resultInfo");
    // The pager is settled before the rows are touched, on success and on failure alike. A result
    // that isn't an array counts as zero records.
    if (ResponseEnvelope::hasSuccessResult(result))
        m_pager.received(ask, records.is_array() ? records.size() : 0);
    else
        m_pager.failed(ask);
    if (ResponseEnvelope::hasSuccessResult(result) && records.is_array() && !records.empty()) {
        // The first page replaces the answers shown: a refresh shows each answer once.
        if (ask.replaces && !m_homeworkData.empty())
            m_homeworkData = Json::array({ m_homeworkData[0] });
        // An answer handed in meanwhile shifts the pages: the rows held come again.
        ListPager::appendNew(m_homeworkData, records, "feedbackId");
        // This is a row index, so it is worked out again after the merge has changed the rows.
        lastPicIndex = caculateLastPicIndex(m_homeworkData, "urls");
        // Two rows mean the post and at least one answer; a post alone is shown without
        // separators.
        if (m_homeworkData.size() >= 2)
            m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    } else if (ResponseEnvelope::hasSuccessResult(result)) {
        // A successful page without records ends the list, so the footer goes. The toast appears
        // only if answers are shown; a homework nobody has answered gives no message.
        m_tableView->removeFooter();
        if (m_homeworkData.size() >= 2)
            ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", "TOAST_NO_MORE_DATA"));
    } else if (code == 5) {
        ToastChannel::show(kSignedElsewhere);
    }
    if (!m_homeworkData.empty())
        m_tableView->reloadData();
}

void HomeworkDetailViewController::dataFailed(const Json& error, int tag)
{
    // Only the page's own failure ends it: a praise, share or comment failing leaves it loading.
    if (tag == GetHomeworkDetailService::oneHomeworkTag || tag == GetHomeworkDetailService::detailTag) {
        // A failure that belongs to no ask the pager recognises returns before the toast, so the
        // user isn't told about it.
        auto ask = m_pager.askOf(error);
        if (!ask)
            return;
        m_pager.failed(*ask);
    }
    ToastChannel::show(kNetworkFailure);
    if (tag == GetHomeworkDetailService::praiseTag || tag == GetHomeworkDetailService::shareTag || tag == GetHomeworkDetailService::commentTag)
        undo(error);
}

// Undoes what an action showed before its answer, on the record it was made on.
void HomeworkDetailViewController::undo(const Json& context)
{
    // A negative row turns into a huge unsigned number and fails the range check below. Row 0 is
    // refused as well, since actions are made on answers.
    const auto row = static_cast<std::size_t>(json::integerValue(context, "row"));
    if (row == 0 || row >= m_homeworkData.size())
        return;
    Json& record = m_homeworkData[row];
    // A refresh may have put another answer in this row since the action was sent. The ids must
    // match, or the wrong record would get the old values.
    if (!record.is_object() || json::text(record, "feedbackId") != json::text(context, "feedbackId"))
        return;
    const std::string kind = json::description(context, "undo");
    if (kind == "praise") {
        // Puts back the saved values instead of subtracting: a count of 4 that was shown as 5
        // returns to exactly 4.
        record["praiseNum"] = json::member(context, "praiseNum");
        record["isPraise"] = json::member(context, "isPraise");
    } else if (kind == "share") {
        record["isShare"] = json::member(context, "isShare");
    } else if (kind == "comment") {
        HomeworkComments::takeBack(record, json::member(context, "comment"));
        // The text comes back to the bar for another try, unless something new was typed meanwhile.
        auto textView = m_inputTextView->textView();
        if (textView->text().empty()) {
            textView->setText(json::description(context, "text"));
            // Called directly so that the placeholder and the bar's height fit the restored text.
            textViewDidChange(*textView);
        }
    }
    reloadRow(static_cast<int>(row));
}

void HomeworkDetailViewController::reloadRow(int row)
{
    m_tableView->reloadRowsAtIndexPaths({ IndexPath { 0, row } }, TableViewRowAnimation::None);
}

std::string HomeworkDetailViewController::commenterName() const
{
    return userType == kOlderTeacher ? UserInfo::sharedUserInfo()->userName : GetRelationString::getRelationString();
}

void HomeworkDetailViewController::tapImage(int row, ImageView& view)
{
    // The row comes from the tapped view's tag and is checked against the current rows. Without a
    // photo browser installed, a tap does nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= m_homeworkData.size() || !AppSeams::shared().showPhotoBrowser)
        return;
    BrowserPhoto photo;
    photo.url = UserInfo::getImgUrl(json::member(m_homeworkData[static_cast<std::size_t>(row)], "urls"));
    photo.srcImageView = std::static_pointer_cast<View>(view.shared_from_this());
    AppSeams::shared().showPhotoBrowser({ photo }, 0, false);
}

void HomeworkDetailViewController::shareAction(int row)
{
    // The post in row 0 can't be recommended or modified, so only answers pass.
    if (row <= 0 || static_cast<std::size_t>(row) >= m_homeworkData.size())
        return;
    Json& record = m_homeworkData[static_cast<std::size_t>(row)];
    if (!record.is_object())
        return;
    if (userType != 0) {
        const int isShare = json::integerValue(record, "isShare") == 0 ? 1 : 0;
        // Taken before the record changes, because it has to hold the old "isShare" for undo.
        Json context = { { "undo", "share" }, { "row", row }, { "feedbackId", json::member(record, "feedbackId") },
            { "isShare", json::member(record, "isShare") } };
        auto user = UserInfo::sharedUserInfo();
        // A second flip while the first is out would flip the answer back on the server.
        const bool sent = GetHomeworkDetailService::sendThroughLedger(shareKey(record), weakSelf(), context, [&](GetHomeworkDetailService& service) {
            service.updateShare(NoticeRequest::deviceDigest(), user->userId, user->userType, json::member(record, "feedbackId"), user->classId,
                user->schoolId, isShare);
        });
        // A refused send leaves the record alone; otherwise the row would show a change that was
        // never requested and that no reply would undo.
        if (!sent)
            return;
        record["isShare"] = isShare;
    } else {
        // For userType 0 the same button opens the form for modifying the answer. This screen
        // becomes the form's delegate and reloads the answers when told of a change.
        auto form = std::make_shared<VLHomeworkModifyViewController>(record);
        form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
        if (navigationController())
            navigationController()->pushViewController(form, true);
    }
    reloadRow(row);
}

void HomeworkDetailViewController::praiseAction(int row)
{
    if (row <= 0 || static_cast<std::size_t>(row) >= m_homeworkData.size())
        return;
    Json& record = m_homeworkData[static_cast<std::size_t>(row)];
    if (!record.is_object())
        return;
    // An answer can be praised once; a further tap explains this and sends nothing.
    if (json::integerValue(record, "isPraise") >= 1) {
        ToastChannel::show(kPraisedAlready);
        return;
    }
    Json context = { { "undo", "praise" }, { "row", row }, { "feedbackId", json::member(record, "feedbackId") },
        { "praiseNum", json::member(record, "praiseNum") }, { "isPraise", json::member(record, "isPraise") } };
    auto user = UserInfo::sharedUserInfo();
    const bool sent = GetHomeworkDetailService::sendThroughLedger(praiseKey(record), weakSelf(), context, [&](GetHomeworkDetailService& service) {
        service.praiseHomework(NoticeRequest::deviceDigest(), user->userId, user->userType, user->classId, user->schoolId,
            json::member(record, "feedbackId"));
    });
    if (!sent)
        return;
    // Changed only after the send was taken up: a count of 4 becomes 5 and "isPraise" goes from 0
    // to 1, which also switches the heart image. The previous values are in the context for undo.
    record["praiseNum"] = saturating::add(json::integerValue(record, "praiseNum"), 1);
    record["isPraise"] = saturating::add(json::integerValue(record, "isPraise"), 1);
    reloadRow(row);
}

void HomeworkDetailViewController::commentAction(int row)
{
    // Remembers which answer the next comment belongs to. Focusing the text view brings up the
    // keyboard, and changeKeyBoard then raises the bar.
    m_submitCommentIndex = row;
    m_inputTextView->textView()->becomeFirstResponder();
}

void HomeworkDetailViewController::sendBtnClicked()
{
    // Checked before the text is taken, so a tap while another comment is out leaves the typed
    // text in the bar. The row is checked again because the list may have changed since
    // commentAction stored it.
    if (isCommentSending() || m_submitCommentIndex < 0 || static_cast<std::size_t>(m_submitCommentIndex) >= m_homeworkData.size()
        || !m_homeworkData[static_cast<std::size_t>(m_submitCommentIndex)].is_object())
        return;
    std::optional<std::string> text = CommentBarSizing::commentToSend(*m_inputTextView, kCommentLimit);
    if (!text)
        return;
    auto user = UserInfo::sharedUserInfo();
    // Adds the comment to the local record and returns both the comment to send and the context
    // that can take it back. The table draws it at its next reload, at the latest when the success
    // reply arrives.
    HomeworkComments::Sending sending = HomeworkComments::show(m_homeworkData[static_cast<std::size_t>(m_submitCommentIndex)],
        m_submitCommentIndex, *text, commenterName(), user->logoUrl());
    // One comment on the homework's answers at a time, from this screen or any other of the homework:
    // isCommentSending() refused it above while one is out.
    GetHomeworkDetailService::sendThroughLedger(commentKey(), weakSelf(), sending.undo, [&](GetHomeworkDetailService& service) {
        service.addComment(NoticeRequest::deviceDigest(), user->userId, user->userType, user->schoolId, user->classId, sending.comment);
    });
    tapBegin();
    auto textView = m_inputTextView->textView();
    // The text is cleared after the send has its own copy. If the send fails, undo brings the text
    // back from the context.
    textView->setText("");
    textViewDidChange(*textView);
}

void HomeworkDetailViewController::tapBegin()
{
    const Size screen = olderScreenSize();
    view()->endEditing(true);
    EmotionWindow::dismiss();
    resizeTextViewHeightWhenHide();
    CommentBarSizing::setEmotionMode(*m_inputTextView, 0);
    // Comes after the resize on purpose: whatever height the text called for, the bar ends at its
    // resting size below the visible area.
    m_inputTextView->setFrame({ 0, screen.height - kOlderTopInset, screen.width, kBarHeight });
    m_inputTextView->textView()->resignFirstResponder();
}

void HomeworkDetailViewController::showPlaceholderForText()
{
    m_inputTextView->placeHolderLabel()->setText(m_inputTextView->textView()->text().empty() ? kHint : "");
}

void HomeworkDetailViewController::emotionSwitchAction(Button& sender)
{
    // A non-zero tag means the emotion panel is showing, so this tap goes back to the keyboard.
    if (sender.tag() != 0) {
        CommentBarSizing::setEmotionMode(*m_inputTextView, 0);
        m_inputTextView->textView()->becomeFirstResponder();
        EmotionWindow::dismiss();
        return;
    }
    CommentBarSizing::setEmotionMode(*m_inputTextView, 1);
    // Giving up focus may run hideKeyBoard, which lowers the bar, so the bar's place above the
    // panel is set only afterwards.
    m_inputTextView->textView()->resignFirstResponder();
    const Size screen = olderScreenSize();
    const double top = screen.height - kOlderTopInset - EmotionWindow::panelHeight - kBarHeight;
    m_inputTextView->setFrame({ 0, top, screen.width, kBarHeight });
    // Remembered as the bar's top, so that resizeTextViewHeightWhenEdit can grow the bar from
    // there as the text gets longer.
    m_changedTextViewHeight = static_cast<long long>(std::trunc(top));
    EmotionWindow::show(shared_from_this());
}

void HomeworkDetailViewController::changeKeyBoard(const Notification& notification)
{
    const double keyboardTop = Keyboard::endFrame(notification).y();
    auto bar = m_inputTextView;
    View::animate(Keyboard::animationDuration(notification), [bar, keyboardTop] {
        const double height = bar->frame().height();
        // Keeps the bar's present height, so a bar that has grown over several lines stays whole.
        // With the keyboard's top at 315 and a bar 50 high, y is 315 - 64 - 50 = 201.
        bar->setFrame({ 0, keyboardTop - kOlderTopInset - height, olderScreenSize().width, height });
    });
    view()->bringSubviewToFront(m_inputTextView);
    // Unlike the frame above, this uses the resting height: it is the top of a one-line bar, the
    // base from which editing sizes are worked out.
    m_changedTextViewHeight = static_cast<long long>(std::trunc(keyboardTop - kOlderTopInset - kBarHeight));
}

void HomeworkDetailViewController::hideKeyBoard(const Notification&)
{
    showPlaceholderForText();
    resizeTextViewHeightWhenHide();
}

void HomeworkDetailViewController::resizeTextViewHeightWhenEdit()
{
    CommentBarSizing::resizeForEditing(*m_inputTextView, static_cast<double>(m_changedTextViewHeight), olderScreenSize().width);
}

// A short text leaves the bar waiting below the visible area.
void HomeworkDetailViewController::resizeTextViewHeightWhenHide()
{
    const Size screen = olderScreenSize();
    CommentBarSizing::resizeForHiddenBelow(*m_inputTextView, screen.height - kOlderTopInset, screen.width, kRestingTextViewWidth);
}

void HomeworkDetailViewController::textViewDidBeginEditing(TextView&)
{
    // Focus can also come from a tap in the text while the emotion panel's mode is on; the switch
    // button then has to return to keyboard mode.
    if (m_inputTextView->emotionBtn()->tag() == 1)
        CommentBarSizing::setEmotionMode(*m_inputTextView, 0);
}

void HomeworkDetailViewController::textViewDidChangeSelection(TextView& textView)
{
    // The text view gives up focus while the emotion panel is open, so the last cursor position is
    // kept for selectEmotionName to insert at.
    m_cursorLocation = static_cast<long long>(textView.selectedRange().location);
}

void HomeworkDetailViewController::selectEmotionName(const std::string& name)
{
    CommentBarSizing::insertEmotion(*m_inputTextView, m_cursorLocation, name, kCommentLimit, kHint);
}

void HomeworkDetailViewController::deleteEmotion()
{
    CommentBarSizing::deleteEmotion(*m_inputTextView, kHint);
    // Removing an emotion shortens the text, so the bar's height is worked out again from the
    // remembered top.
    resizeTextViewHeightWhenEdit();
}

void HomeworkDetailViewController::textViewDidChange(TextView& textView)
{
    if (textView.text().empty()) {
        m_inputTextView->placeHolderLabel()->setText(kHint);
        return;
    }
    m_inputTextView->placeHolderLabel()->setText("");
    // Lengths are in UTF-16 units, so one emoji may count as two. A text over the limit is cut to
    // one below it: with a limit of 500, 501 units become 499.
    if (utf16Length(textView.text()) > kCommentLimit) {
        textView.setText(utf16Prefix(textView.text(), kCommentLimit - 1));
        ToastChannel::show("最多输入500字！");
    }
    resizeTextViewHeightWhenEdit();
}

bool HomeworkDetailViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    // The return key sends the comment. Returning false keeps the line break out of the text.
    if (text == "\n") {
        sendBtnClicked();
        view()->endEditing(true);
        return false;
    }
    // An empty replacement is a deletion and passes even when the text is too long. The test looks
    // at the text before the change, so typing at exactly the limit still gets through and
    // textViewDidChange cuts it.
    if (!text.empty() && utf16Length(textView.text()) > kCommentLimit) {
        ToastChannel::show("最多输入500字！");
        return false;
    }
    return true;
}

int HomeworkDetailViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_homeworkData.size()); }

// Used for both the visible cells and the measuring cell, so the height reported to the table
// comes from the same layout as the row drawn.
void HomeworkDetailViewController::configureCell(HomeworkDetailCell& cell, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_homeworkData.size())
        return;
    cell.shareButton()->setHidden(hideEditButton());
    cell.setData(m_homeworkData[static_cast<std::size_t>(row)], row, userType);
    // Has to follow setData, which shows the share button again for an answer.
    if (hideEditButton() && userType == kOlderTeacher)
        cell.shareButton()->setHidden(true);
    // An answer's praise, and a teacher's recommendation of it, stay off while they are out from any
    // screen of the answer.
    const Json& record = m_homeworkData[static_cast<std::size_t>(row)];
    const auto& ledger = SendLedger::shared();
    // For userType 0 the share button opens the modify form, so a pending recommendation doesn't
    // disable it. Row 0 has no such actions and skips the ledger.
    cell.praiseButton()->setEnabled(row == 0 || !ledger.isBusy(praiseKey(record)));
    cell.shareButton()->setEnabled(row == 0 || userType == 0 || !ledger.isBusy(shareKey(record)));
    const Rect frame = cell.frame();
    // The height is known only after setData, so the frame is set last.
    cell.setFrame({ frame.x(), frame.y(), m_tableView ? m_tableView->bounds().width() : frame.width(), double(cell.cellHeight()) });
}

std::shared_ptr<TableViewCell> HomeworkDetailViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<HomeworkDetailCell>(tableView.dequeueReusableCellWithIdentifier(HomeworkDetailCell::kReuseIdentifier));
    const bool fresh = !cell;
    if (fresh)
        cell = std::make_shared<HomeworkDetailCell>();
    const int row = indexPath.row;
    // Tags are renewed on each use because a recycled cell moves to another row; the handlers read
    // the tag at the moment of the tap.
    cell->pictureView()->setTag(row);
    cell->shareButton()->setTag(row);
    cell->praiseButton()->setTag(row);
    cell->commentButton()->setTag(row);
    // Handlers are attached only to a new cell. Attaching them again on reuse would run an action
    // several times for one tap.
    if (fresh) {
        auto weak = weakSelf();
        cell->pictureView()->setUserInteractionEnabled(true);
        cell->pictureView()->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& recognizer) {
            auto self = weak.lock();
            if (auto tapped = std::dynamic_pointer_cast<ImageView>(recognizer.view()); self && tapped)
                self->tapImage(static_cast<int>(tapped->tag()), *tapped);
        }));
        auto target = [weak](void (HomeworkDetailViewController::*action)(int)) {
            return [weak, action](Control& sender) {
                if (auto self = weak.lock())
                    (self.get()->*action)(static_cast<int>(sender.tag()));
            };
        };
        cell->shareButton()->addTarget(target(&HomeworkDetailViewController::shareAction), ControlEvent::TouchUpInside);
        cell->praiseButton()->addTarget(target(&HomeworkDetailViewController::praiseAction), ControlEvent::TouchUpInside);
        cell->commentButton()->addTarget(target(&HomeworkDetailViewController::commentAction), ControlEvent::TouchUpInside);
    }
    // Set before the cell is filled, because a picture already in memory reports to the delegate
    // from within setData.
    cell->delegate = std::static_pointer_cast<RefreshCellHeghtDelegate>(weakSelf().lock());
    configureCell(*cell, row);
    return cell;
}

std::optional<double> HomeworkDetailViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // The measuring cell tells nobody about its picture.
    if (!m_modeCell)
        m_modeCell = std::make_shared<HomeworkDetailCell>();
    // Fills the whole row again for each height asked, so the height follows the record's current
    // text, replies and hidden buttons.
    configureCell(*m_modeCell, indexPath.row);
    return m_modeCell->frame().height();
}

void HomeworkDetailViewController::contentDetailRefresh(int index)
{
    // Only the last row with a picture, or a row that has one, causes a reload.
    if (index != lastPicIndex && !cellAtIndexHasPicture(index))
        return;
    // The cell may be telling from inside a layout pass: the table reloads on the next turn.
    auto weak = weakSelf();
    RunLoop::main().post([weak] {
        if (auto self = weak.lock())
            self->m_tableView->reloadData();
    });
    if (pictureRowRefreshed(index)) {
        // Posted after the reload above, so it runs once that has been requested. The flag is
        // tested inside the task because several tasks may be queued before the first one runs;
        // only that first one refreshes the picture rows.
        RunLoop::main().post([weak] {
            auto self = weak.lock();
            if (!self || self->finishedRefreshCell)
                return;
            self->refreshTableViewCell();
            self->finishedRefreshCell = true;
        });
    }
}

void HomeworkDetailViewController::refreshTableViewCell()
{
    reloadPictureRows(*m_tableView, static_cast<std::int32_t>(m_homeworkData.size()), "刷新列表");
}

}
