/*
 * Runs the detail page of one post as a table of three sections: the post, its header and its
 * comments. viewDidLoad asks for the post; once an answer arrives while the page is shown,
 * detailAnswered stores it and asks for the first page of comments, so the comments always follow
 * the post. Comments, hides, opens and the delete each take a ticket from SendLedger first, and
 * the buttons' enabled state is read back from the ledger instead of being kept here. Replies and
 * flips change m_listArray before the server answers, and the answer handlers take them back on
 * failure. Callbacks hold the page weakly, so pending work does not keep it alive.
 */
#include "classlife/PostDetailController.h"

#include "classlife/courses/CourseDetailModel.h"
#include "classlife/courses/VLCourseDetailCell.h"
#include "classlife/courses/VLCourseListCell.h"
#include "classlife/recipes/CookbookModel.h"
#include "core/background/PendingTaskReports.h"

#include "core/background/VLBackgroundTaskManager.h"
#include "core/network/BaseService.h"
#include "core/network/HttpRequestData.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/requests/ReplyShield.h"
#include "widgets/cells/VLHeaderViewCell.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/text/CommentBarSizing.h"
#include "widgets/text/GetRelationString.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace vorlo {

namespace {

std::string detailText(const char* key) { return Bundle::localizedString(key, key); }

Json withCommon(const Json& values)
{
    Json body = HttpRequestData().data;
    // Written after the common parameters, so on a shared name the request's own value wins.
    for (const auto& [key, value] : values.items())
        body[key] = value;
    return body;
}

}

// The kind is kept by reference, so the object passed in must outlive the page; a temporary would
// leave m_kind dangling.
template<class Model>
PostDetailController<Model>::PostDetailController(const PostDetailKind& kind, Json postId)
    : m_kind(kind)
    , m_postId(std::move(postId))
{
}

template<class Model>
PostDetailController<Model>::~PostDetailController() = default;

template<class Model>
std::weak_ptr<PostDetailController<Model>> PostDetailController<Model>::weakSelf()
{
    // Needs the page to be owned by a shared_ptr already, so it cannot be used from the
    // constructor.
    return std::static_pointer_cast<PostDetailController>(shared_from_this());
}

template<class Model>
bool PostDetailController<Model>::isShown() const
{
    // Tests only whether the page is on a navigation stack or presented, not whether it is on top;
    // a page covered by another screen still counts as shown.
    return navigationController() != nullptr || presentingViewController() != nullptr;
}

template<class Model>
void PostDetailController<Model>::post(const char* path, const Json& values, std::function<void(PostDetailController&, const Json*)> done)
{
    // The request is this page's work, whoever asked for it (a tap, the queue's report).
    ScreenScope scope(this);
    auto weak = weakSelf();
    // `done` gets the page as its argument, so callers need not capture `this`. An answer that
    // comes after the page is gone is dropped without calling `done`.
    VLBaseRequest::requestDictionaryWithPostURL(path, withCommon(values),
        [weak, done](const Json& answer) {
            if (auto self = weak.lock())
                done(*self, &answer);
        },
        [weak, done] {
            if (auto self = weak.lock())
                done(*self, nullptr);
        });
}

template<class Model>
bool PostDetailController<Model>::send(const std::string& key, const char* path, const Json& values,
    std::function<void(PostDetailController&, const Json*)> done)
{
    // Without a ticket nothing is sent and `done` is never called, so a caller must make its early
    // changes only after this method has answered true.
    auto ticket = SendLedger::shared().start(key);
    if (!ticket)
        return false;
    ScreenScope scope(this);
    auto weak = weakSelf();
    SendLedger::post(*ticket, path, withCommon(values), [weak, done](const Json* answer) {
        if (auto self = weak.lock())
            done(*self, answer);
    });
    return true;
}

template<class Model>
void PostDetailController<Model>::viewDidLoad()
{
    VorloNoticeBaseViewController::viewDidLoad();
    titleLabel()->setText(m_kind.title);
    view()->setBackgroundColor(Color::whiteColor());
    m_dataSource.clear();
    m_listArray.clear();
    Size screen = Screen::main().bounds().size;
    auto table = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - topInset - restingBarHeight });
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto self = weakSelf().lock();
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    setTable(table);
    view()->addSubview(table);
    // The table was just added above the other subviews; the comment bar is raised again so that
    // it stays on top where the two overlap.
    view()->bringSubviewToFront(inputTextView());
    detailData();
    reload();
    setHintText(kHint);
    inputTextView()->placeHolderLabel()->setText(kHint);
    showLoadingAnimation(true);
    auto weak = weakSelf();
    m_taskObserver = NotificationCenter::defaultCenter().addObserver(VLBackgroundTaskManager::taskNotification, [weak](const Notification& n) {
        if (auto s = weak.lock())
            s->dealbackgroundTaskResultInfo(n.object);
    });
    m_sendWatch = SendLedger::shared().observe([weak](const std::string& key, const Json&) {
        auto s = weak.lock();
        if (!s)
            return;
        // The keys of other screens' sends come here too, so they are compared with this page's
        // own. Both are built at the time of the notice and follow an id changed by setPostId. A
        // shield key need not belong to a listed comment: the reload simply makes
        // cellForRowAtIndexPath ask the ledger again, which turns the ended comment's button back
        // on.
        if (key == s->m_kind.deleteKey(s->m_postId))
            s->showDeleting();
        else if (key.starts_with(ReplyShield::keyPrefix(s->m_kind.shieldType)))
            s->reload();
        s->sendEnded(key);
    });
    table->addHeader([weak] {
        if (auto s = weak.lock())
            s->tableHeaderRefresh();
    });
    table->addFooter([weak] {
        if (auto s = weak.lock())
            s->tableFooterLoad();
    });
    loadCommentTimeDic();
    auto user = UserInfo::sharedUserInfo();
    // The tag joins user type, user and post, so the 20-second rule is kept apart for each account
    // and each post.
    setCommentTimeTag(format(m_kind.commentTimeFormat, user->userType, user->userId, m_postId));
}

template<class Model>
void PostDetailController<Model>::viewWillAppear(bool animated)
{
    VorloNoticeBaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(m_kind.title);
}

template<class Model>
void PostDetailController<Model>::viewWillDisappear(bool animated)
{
    VorloNoticeBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(m_kind.title);
}

template<class Model>
void PostDetailController<Model>::reload()
{
    // There is no table until viewDidLoad has set one.
    if (table())
        table()->reloadData();
}

template<class Model>
void PostDetailController<Model>::detailData()
{
    post(m_kind.detailPath, { { m_kind.idKey, m_postId } }, [](PostDetailController& self, const Json* answer) { self.detailAnswered(answer); });
}

// Without an answer the page only shows a toast and asks for nothing more. A refusal keeps the
// post already shown but still goes on to the comments. The header's spinner is ended here only in
// the first case; otherwise commentsAnswered ends it.
template<class Model>
void PostDetailController<Model>::detailAnswered(const Json* answer)
{
    showLoadingAnimation(false);
    if (!isShown())
        return;
    if (!answer) {
        table()->headerEndRefreshing();
        ToastChannel::show(kNetworkFailure);
        return;
    }
    const Json& info = json::member(*answer, "resultInfo");
    // A success whose resultInfo is not an object is treated as a refusal, so m_dictionary and the
    // model are replaced together or not at all.
    if (ResponseEnvelope::hasSuccessResult(*answer) && info.is_object()) {
        m_dictionary = info;
        // One model gives the content and header sections one row each; while the vector is empty
        // they have no rows.
        m_dataSource = { Model::initWithDictionary(info) };
        const Model& model = m_dataSource.front();
        m_readAmount = json::integerValue(Json(model.readAmount));
        m_notReadAmount = json::integerValue(Json(model.notReadAmount));
        auto user = UserInfo::sharedUserInfo();
        // True only for a user of type 1 who sent this post. The comment rows read it to decide
        // whether their open button gets an action.
        m_showEditButton = json::integerValue(user->userType) == 1 && json::integerValue(Json(model.senderId)) == json::integerValue(user->userId);
    } else {
        ToastChannel::show(json::text(*answer, "failInfo"));
    }
    reload();
    // The comments from the first page; a page under way no longer counts.
    sendComments(m_pager.refresh());
}

// Pulling down asks for the comments alone; the post is not asked for again.
template<class Model>
void PostDetailController<Model>::tableHeaderRefresh()
{
    sendComments(m_pager.refresh());
}

template<class Model>
void PostDetailController<Model>::tableFooterLoad()
{
    commentListData();
}

// With no ask from the pager this pull sends no request, so the footer's spinner is ended on the
// spot.
template<class Model>
void PostDetailController<Model>::commentListData()
{
    // A page under way is not asked twice.
    if (auto ask = m_pager.loadMore())
        sendComments(*ask);
    else
        table()->footerEndRefreshing();
}

template<class Model>
void PostDetailController<Model>::sendComments(const ListPager::Ask& ask)
{
    // The ask travels with its answer, so commentsAnswered can tell whether the pager still waits
    // for that page.
    post(m_kind.commentListPath, { { m_kind.idKey, m_postId }, { "pageIndex", ask.page } },
        [ask](PostDetailController& self, const Json* answer) { self.commentsAnswered(ask, answer); });
}

// Ends both spinners, because a page may have been asked for by a pull at either end or by
// detailAnswered with no pull at all.
template<class Model>
void PostDetailController<Model>::endRefreshing()
{
    table()->footerEndRefreshing();
    table()->headerEndRefreshing();
}

template<class Model>
void PostDetailController<Model>::commentsAnswered(const ListPager::Ask& ask, const Json* answer)
{
    // Checked before anything else, so a late answer neither stops the spinner of a newer ask nor
    // mixes its records in. If the footer asks for a page and the post's answer then calls
    // refresh(), the footer's page is dropped here.
    if (!m_pager.isCurrent(ask))
        return;
    endRefreshing();
    if (!answer || !ResponseEnvelope::hasSuccessResult(*answer)) {
        // The pager is told how the ask ended on both paths: here as a failure, below with the
        // number of records. The comments already listed stay.
        m_pager.failed(ask);
        ToastChannel::show(answer ? json::text(*answer, "failInfo") : std::string(kNetworkFailure));
        return;
    }
    const Json& records = json::member(*answer, "resultInfo");
    std::vector<VLCommentListModel> page;
    if (records.is_array())
        for (const Json& record : records)
            if (record.is_object())
                page.push_back(VLCommentListModel::modelWithDic(record));
    // Counts the models built from this page, with entries that are not objects left out, and
    // before appendNew compares them with the list.
    m_pager.received(ask, page.size());
    // An empty page leaves the list as it is. The toast comes only when comments are already
    // listed, so a post without comments opens without one.
    if (!page.empty()) {
        // The old comments are cleared only now that their replacement is in hand, so they stay
        // visible while the request is out and survive its failure.
        if (ask.replaces)
            m_listArray.clear();
        ListPager::appendNew(m_listArray, std::move(page), [](const VLCommentListModel& comment) { return comment.a_id; });
    } else if (!m_listArray.empty()) {
        ToastChannel::show(detailText("TOAST_NO_MORE_DATA"));
    }
    reload();
}

// The nickname for the reply shown ahead of its answer; sendBtnClicked does not put it among the
// request's values. Users of type 0 get their nickname on a virtual school account and the
// relation string otherwise; the other types get their user name.
template<class Model>
std::string PostDetailController<Model>::writerName() const
{
    auto user = UserInfo::sharedUserInfo();
    if (json::integerValue(user->userType) != 0)
        return user->userName;
    return user->isVirtualSchoolAccount ? user->userNickNameForShow : GetRelationString::getRelationString();
}

// Made of the path and the post only, so a plain comment and replies to different comments of the
// same post share one key and wait for each other.
template<class Model>
std::string PostDetailController<Model>::commentKey() const
{
    return SendLedger::key(m_kind.saveReplyPath, m_postId);
}

template<class Model>
std::string PostDetailController<Model>::shieldKey(const Json& commentId) const
{
    return ReplyShield::key(m_kind.shieldType, commentId);
}

template<class Model>
void PostDetailController<Model>::sendBtnClicked()
{
    // One comment on the post at a time, from this page or the post's page opened again.
    if (!commentMayBeSent())
        return;
    std::optional<std::string> trimmed = CommentBarSizing::commentToSend(*inputTextView(), kCommentLimit);
    if (!trimmed)
        return;
    // Taken after the checks above, so a text that commentToSend turns down does not occupy the
    // key.
    auto ticket = SendLedger::shared().start(commentKey());
    if (!ticket)
        return;
    // Copied before the field is emptied below. This text goes to the server and into PendingReply
    // for undoReply; the trimmed one is used only for the reply shown at once.
    const std::string typed = inputTextView()->textView()->text();
    Json values = { { m_kind.idKey, m_postId }, { "content", typed } };
    m_pendingReply.reset();
    // A negative index becomes a huge unsigned number, -1 the largest there is, so the single
    // comparison with the list's size turns it away as well.
    const auto index = static_cast<std::size_t>(submitCommentIndex());
    // Only a reply is shown ahead of its answer. A plain comment appears once sendAnswered has
    // asked for the post and its comments again.
    if (submitCommentType() == 1 && index < m_listArray.size()) {
        VLCommentListModel& comment = m_listArray[index];
        values["replyId"] = comment.a_id;
        m_pendingReply = PendingReply { comment.a_id, index, typed };
        // Goes to the front because undoReply takes back the first reply; the two must stay
        // matched.
        comment.reply.insert(comment.reply.begin(), Json { { "content", *trimmed }, { "nickname", writerName() } });
    }
    // The request holds the answer, not the page: the comment's time is kept for the 20-second
    // rule whether or not the page is still there.
    ScreenScope scope(this);
    auto weak = weakSelf();
    // commentTimeKeeper() is called now, while the page exists; the function it returns runs
    // before the lock and so also when the page is gone.
    SendLedger::post(*ticket, m_kind.saveReplyPath, withCommon(values), [weak, keepTime = commentTimeKeeper()](const Json* answer) {
        keepTime(answer);
        if (auto self = weak.lock())
            self->sendAnswered(answer);
    });
    tapBegin();
    inputTextView()->textView()->setText("");
    // The base class's handling of changed text is run by hand after the field is set from code,
    // here and in undoReply. The qualified call bypasses any override in a subclass.
    VorloNoticeBaseViewController::textViewDidChange(*inputTextView()->textView());
    reload();
}

template<class Model>
bool PostDetailController<Model>::isSending() const
{
    return SendLedger::shared().isBusy(commentKey());
}

template<class Model>
void PostDetailController<Model>::undoReply()
{
    if (!m_pendingReply)
        return;
    // Copied out first, because the reset destroys the stored reply.
    PendingReply reply = *m_pendingReply;
    m_pendingReply.reset();
    // The list may have been replaced while the request was out, so the row must still exist, hold
    // the same comment and have a reply to remove. For a reply made to comment 57 on row 2,
    // nothing is erased if row 2 now holds comment 58.
    if (reply.index < m_listArray.size() && m_listArray[reply.index].a_id == reply.commentId && !m_listArray[reply.index].reply.empty())
        m_listArray[reply.index].reply.erase(m_listArray[reply.index].reply.begin());
    // The text comes back for another try, unless something new was typed meanwhile.
    auto textView = inputTextView()->textView();
    if (textView->text().empty()) {
        textView->setText(reply.text);
        VorloNoticeBaseViewController::textViewDidChange(*textView);
    }
}

template<class Model>
void PostDetailController<Model>::sendAnswered(const Json* answer)
{
    const bool accepted = answer && ResponseEnvelope::hasSuccessResult(*answer);
    // Forgotten on success, so undoReply can no longer take this reply back.
    if (accepted)
        m_pendingReply.reset();
    if (!isShown())
        return;
    if (!accepted) {
        ToastChannel::show(answer ? json::text(*answer, "failInfo") : std::string(kNetworkFailure));
        undoReply();
        reload();
        return;
    }
    // The post and its comments come again; what shows stays until their answers replace it.
    detailData();
}

template<class Model>
bool PostDetailController<Model>::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    // A lone newline is the return key: it closes the keyboard and is not inserted.
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    // Deleting passes an empty text and is let through, so a long comment can still be shortened.
    // The length is that of the field before the change, in UTF-16 units, where many emoji count
    // as two.
    if (!text.empty() && utf16Length(textView.text()) > kCommentLimit) {
        ToastChannel::show(kTypingLimitToast);
        return false;
    }
    return true;
}

template<class Model>
void PostDetailController<Model>::commentReplyButtonClick(Button& sender)
{
    // The tag is the row that cellForRowAtIndexPath gave the button. It and type 1 tell the next
    // sendBtnClicked which comment to reply to.
    setSubmitCommentIndex(sender.tag());
    setSubmitCommentType(1);
    inputTextView()->textView()->becomeFirstResponder();
}

template<class Model>
void PostDetailController<Model>::commentIsOpenButtonClick(Button& sender)
{
    const auto index = static_cast<std::size_t>(sender.tag());
    if (index >= m_listArray.size())
        return;
    VLCommentListModel& comment = m_listArray[index];
    const std::string previous = comment.isOpen;
    // Whatever does not read as 1 flips to "1". With "1" on row 2 of comment 57, "0" is sent and
    // shown; on a refusal shieldAnswered finds 57 on row 2 and puts "1" back.
    const std::string flipped = json::integerValue(Json(previous)) == 1 ? "0" : "1";
    const Json context = { { "row", index }, { "id", comment.a_id }, { "previous", previous } };
    // A second flip while the first is out would flip the comment back on the server.
    const bool sent = send(shieldKey(comment.a_id), ReplyShield::path,
        { { "serviceId", comment.a_id }, { "isOpen", flipped }, { "type", m_kind.shieldType } },
        [context](PostDetailController& self, const Json* answer) { self.shieldAnswered(context, answer); });
    // The flag has not been touched yet, so a send that did not start leaves nothing to undo.
    if (!sent)
        return;
    comment.isOpen = flipped;
    // Redrawn after the send has started, so cellForRowAtIndexPath finds the key busy and draws
    // the button off.
    table()->reloadSections({ kCommentSection }, TableViewRowAnimation::Automatic);
}

template<class Model>
void PostDetailController<Model>::shieldAnswered(const Json& context, const Json* answer)
{
    // The flip already shows, and the ledger watch in viewDidLoad redraws the button when the send
    // ends.
    if (answer && ResponseEnvelope::hasSuccessResult(*answer))
        return;
    if (!isShown())
        return;
    ToastChannel::show(answer ? json::text(*answer, "failInfo") : std::string(kNetworkFailure));
    // The flip goes back, on the comment it was made on.
    const auto index = static_cast<std::size_t>(json::integerValue(context, "row"));
    // Row and id must both match; if the comments were loaded again and another one stands on this
    // row, it is left alone.
    if (index < m_listArray.size() && m_listArray[index].a_id == json::member(context, "id"))
        m_listArray[index].isOpen = json::text(context, "previous");
    table()->reloadSections({ kCommentSection }, TableViewRowAnimation::Automatic);
}

template<class Model>
void PostDetailController<Model>::revampButtonAction(Button&)
{
    // A post whose delete is under way is not modified.
    if (deleting())
        return;
    auto form = makeModifyForm();
    if (form && navigationController())
        navigationController()->pushViewController(form, true);
}

template<class Model>
void PostDetailController<Model>::deleteButtonAction(Button&)
{
    // Checked before the question is even shown; the ledger is asked again once it is confirmed.
    if (deleting())
        return;
    auto card = std::make_shared<PopDialogView>(std::nullopt, detailText(m_kind.deleteTextKey), detailText(m_kind.cancelKey), detailText(m_kind.okKey));
    auto weak = weakSelf();
    card->rightBlock = [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // The delete may have started from another screen while the question was open; without a
        // ticket the confirmation does nothing. The key is built at this moment, from the page's
        // current id.
        auto ticket = SendLedger::shared().start(self->m_kind.deleteKey(self->m_postId));
        if (!ticket)
            return;
        // The request holds the ledger's delegate, not the page: its answer ends the send whatever
        // the page, and reaches the page only while it is there.
        auto delegate = LedgerSendDelegate::make(*ticket, std::static_pointer_cast<BaseServiceDelegate>(self),
            RecordChanges::toldOnSuccess({ { self->m_kind.record, self->m_postId, RecordChanges::What::Deleted } }));
        // makeDeleteService must not answer null, as its result is dereferenced at once. The
        // pointer held here lasts only until sendDelete returns.
        self->sendDelete(*self->makeDeleteService(delegate));
        self->showDeleting();
    };
    card->show();
}

template<class Model>
bool PostDetailController<Model>::deleting() const
{
    return SendLedger::shared().isBusy(m_kind.deleteKey(m_postId));
}

// Turns the buttons off and on alike, by asking the ledger each time. It is called when the delete
// starts, when it ends and when the content row is built; before the first content cell exists
// there is nothing to set.
template<class Model>
void PostDetailController<Model>::showDeleting()
{
    if (!m_cell)
        return;
    for (const auto& button : { m_cell->deleteButton, m_cell->reviseButton })
        button->setEnabled(!deleting());
}

template<class Model>
void PostDetailController<Model>::dataComplete(const Json& result, int tag)
{
    if (tag != m_kind.deleteTag)
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    // Runs while m_dataSource still holds the post, so an override can still read it. Closing
    // comes last, after the rows are gone.
    postDeleted();
    m_dataSource.clear();
    reload();
    closeDeleted();
}

template<class Model>
void PostDetailController<Model>::closeDeleted()
{
    // The page closes with whatever it opened over itself: the screen below it shows again.
    auto navigation = navigationController();
    if (!navigation)
        return;
    const auto& stack = navigation->viewControllers();
    auto at = std::find_if(stack.begin(), stack.end(), [this](const std::shared_ptr<ViewController>& screen) { return screen.get() == this; });
    // The pop goes to the screen just below this one. With list, page and form on the stack, the
    // page is at 1, so the list at 0 shows again and both others go. A page at the bottom has
    // nothing below it and stays.
    if (at != stack.end() && at != stack.begin())
        navigation->popToViewController(*(at - 1), true);
}

template<class Model>
void PostDetailController<Model>::dataFailed(const Json&, int)
{
    ToastChannel::show(kNetworkFailure);
}

template<class Model>
void PostDetailController<Model>::dealbackgroundTaskResultInfo(const Json& object)
{
    auto report = PendingTaskReports::parse(object);
    // The report is not compared with the post's id: a successful task of this kind's type makes
    // the page ask for its post again, whichever post the task was for.
    if (!report || report->taskType != m_kind.taskType || report->failed)
        return;
    detailData();
}

template<class Model>
void PostDetailController<Model>::imageClickAction(ImageView& view, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_dataSource.size())
        return;
    const Model& record = m_dataSource[row];
    // For photoType 1 the url is a single video; otherwise it is a comma-separated list, so
    // "a.jpg,b.jpg" gives two photos in that order.
    if (json::integerValue(Json(record.photoType)) == 1) {
        if (record.url.empty())
            return;
        auto player = AppSeams::shared().screens.make("PlayViewController",
            Json { { "videoFileURL", UserInfo::getOssImgUrl(record.url) }, { "videoFileName", record.url } });
        if (player)
            presentViewController(player, true);
        return;
    }
    std::vector<BrowserPhoto> photos;
    auto source = std::static_pointer_cast<ImageView>(view.shared_from_this());
    for (const auto& part : split(record.url, ",")) {
        BrowserPhoto photo;
        photo.url = UserInfo::getImgUrl(Json(part));
        // Every photo gets the tapped view as its source, whichever picture it stands for.
        photo.setSrcImageView(source);
        photos.push_back(std::move(photo));
    }
    // The browser is a replaceable function and may be unset; a tap then does nothing.
    if (auto& show = AppSeams::shared().showActivityPhotoBrowser)
        show(std::move(photos), view.tag(), false);
}

template<class Model>
int PostDetailController<Model>::numberOfSectionsInTableView(TableView&)
{
    return 3;
}

template<class Model>
int PostDetailController<Model>::numberOfRowsInSection(TableView&, int section)
{
    return static_cast<int>(section == kCommentSection ? m_listArray.size() : m_dataSource.size());
}

template<class Model>
std::optional<double> PostDetailController<Model>::heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    switch (indexPath.section) {
    case kContentSection:
        // The kept cell also serves for measuring, so the height can be asked before a row is
        // built. The same fillContent measures and fills, which keeps height and content in step.
        if (!m_cell)
            m_cell = VLCourseDetailCell::fromNib();
        return fillContent(*m_cell, row < m_dataSource.size() ? &m_dataSource[row] : nullptr, indexPath);
    case kHeaderSection:
        // Users of type 1 with the edit right get the taller row, 100 instead of 40, which has
        // room for the readers.
        return json::integerValue(UserInfo::sharedUserInfo()->userType) == 1 && m_kind.editsPosts() ? 100 : 40;
    default: {
        // A comment is measured by building its whole cell, so cellForRowAtIndexPath also runs for
        // rows that are not being displayed and must bear being repeated.
        auto cell = std::dynamic_pointer_cast<VLCourseListCell>(cellForRowAtIndexPath(tableView, indexPath));
        return cell ? cell->cellHeight() : 0;
    }
    }
}

template<class Model>
std::shared_ptr<TableViewCell> PostDetailController<Model>::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto weak = weakSelf();
    // Wraps a method as a button action that does nothing once the page is gone. The cast is
    // unchecked, so attach the result only to a Button.
    auto bind = [weak](void (PostDetailController::*method)(Button&)) {
        return [weak, method](Control& sender) {
            if (auto self = weak.lock())
                (self.get()->*method)(static_cast<Button&>(sender));
        };
    };
    switch (indexPath.section) {
    case kContentSection: {
        auto cell = std::dynamic_pointer_cast<VLCourseDetailCell>(tableView.dequeueReusableCellWithIdentifier(VLCourseDetailCell::kNibName));
        if (!cell)
            cell = VLCourseDetailCell::fromNib();
        // Must be set before showDeleting below, which works on m_cell and would otherwise change
        // the previous cell.
        m_cell = cell;
        cell->delegate = std::static_pointer_cast<CourseCellDelegate>(weak.lock());
        fillContent(*cell, row < m_dataSource.size() ? &m_dataSource[row] : nullptr, indexPath);
        for (const auto& button : { cell->deleteButton, cell->reviseButton, cell->praiseButton }) {
            button->setTag(indexPath.row);
            // A reused cell still carries the actions of its last use; left in place, one tap
            // would run them again beside the new one.
            button->removeTarget(nullptr);
        }
        cell->deleteButton->addTarget(bind(&PostDetailController::deleteButtonAction), ControlEvent::TouchUpInside);
        cell->reviseButton->addTarget(bind(&PostDetailController::revampButtonAction), ControlEvent::TouchUpInside);
        showDeleting();
        // Comes after the targets were removed, so what a subclass attaches, to praiseButton for
        // instance, stays.
        wireContent(*cell, indexPath);
        return cell;
    }
    case kHeaderSection: {
        auto cell = std::dynamic_pointer_cast<VLHeaderViewCell>(tableView.dequeueReusableCellWithIdentifier(VLHeaderViewCell::layoutName));
        if (!cell) {
            VLHeaderViewCell::registerLayout();
            auto objects = Nib::load(VLHeaderViewCell::layoutName, nullptr);
            cell = objects.empty() ? nullptr : std::dynamic_pointer_cast<VLHeaderViewCell>(objects.front());
        }
        if (cell && row < m_dataSource.size())
            fillHeader(*cell, m_dataSource[row]);
        return cell;
    }
    default: {
        auto cell = std::dynamic_pointer_cast<VLCourseListCell>(tableView.dequeueReusableCellWithIdentifier(VLCourseListCell::kNibName));
        if (!cell)
            cell = VLCourseListCell::fromNib();
        // A row past the end gets an unfilled cell, which keeps the indexing below within the
        // list.
        if (row >= m_listArray.size())
            return cell;
        // The pointer leads into m_listArray and holds only until that vector changes, so changes
        // to the list must be followed by a redraw.
        cell->setData(&m_listArray[row], m_showEditButton);
        cell->setFrame({ 0, 0, Screen::main().size().width, static_cast<double>(cell->cellHeight()) });
        cell->openButton->setTag(indexPath.row);
        cell->openButton->setEnabled(!SendLedger::shared().isBusy(shieldKey(m_listArray[row].a_id)));
        cell->openButton->removeTarget(nullptr);
        // For anyone but the sender the button is left without an action.
        if (m_showEditButton)
            cell->openButton->addTarget(bind(&PostDetailController::commentIsOpenButtonClick), ControlEvent::TouchUpInside);
        cell->replyButton->setTag(indexPath.row);
        cell->replyButton->removeTarget(nullptr);
        cell->replyButton->addTarget(bind(&PostDetailController::commentReplyButtonClick), ControlEvent::TouchUpInside);
        return cell;
    }
    }
}

template<class Model>
void PostDetailController<Model>::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (indexPath.section != kHeaderSection || m_dataSource.empty())
        return;
    auto user = UserInfo::sharedUserInfo();
    // Only a teacher with the edit right, not on a virtual school account, opens the read records.
    if (json::integerValue(user->userType) != 1 || user->isVirtualSchoolAccount || !m_kind.editsPosts())
        return;
    // The read counts are those of the last post answer; they are not asked for again here.
    auto records = AppSeams::shared().screens.make("NoticeBrowseRecordViewController",
        Json { { "contentId", m_postId }, { "browseType", m_kind.browseType }, { "readAmount", m_readAmount }, { "notReadAmount", m_notReadAmount } });
    if (records && navigationController())
        navigationController()->pushViewController(records, true);
}

// The method bodies live in this source file, so a page for another model needs its own line here
// or it will not link.
template class PostDetailController<CourseDetailModel>;
template class PostDetailController<CookbookModel>;

}
