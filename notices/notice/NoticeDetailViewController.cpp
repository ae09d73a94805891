/*
 * Shows one notice with its content, a band of readers and its comments, and lets the user
 * comment, reply, switch a comment's sharing and delete the notice. The notice is loaded first;
 * its answer fills the head, creates the table and then asks for the first comment page. Answers
 * arrive in dataComplete or dataFailed and are routed by tag. Comments, replies, share switches
 * and deletes go out under ledger keys, so that other details of the same notice see them as busy.
 * A reply or switch changes the local list before its answer and is undone on failure.
 */
#include "notices/notice/NoticeDetailViewController.h"

#include "core/requests/NoticeRequest.h"
#include "notices/GetNoticeListService.h"
#include "notices/notice/GetNoticeDetailService.h"
#include "notices/notice/VLNoticeContentCell.h"

#include "core/shell/AppSeams.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/SendLedger.h"
#include "core/network/ResponseEnvelope.h"
#include "core/StringUtil.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/text/CommentBarSizing.h"
#include "widgets/cells/CommentListCell.h"
#include "widgets/text/GetRelationString.h"
#include "widgets/text/InputTextView.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/UITool.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

namespace {

// These numbers are the table's section order. Comments have to stay last, because
// numberOfSectionsInTableView drops that section while there are none.
constexpr int kHeadSection = 0;
constexpr int kContentSection = 1;
constexpr int kReaderSection = 2;
constexpr int kCommentSection = 3;
constexpr std::size_t kCommentLimit = 500;

double detailScreenWidth() { return Screen::main().bounds().size.width; }

// The key doubles as the fallback text, so a missing translation shows the key itself.
std::string detailLocalized(const char* key) { return Bundle::localizedString(key, key); }

std::shared_ptr<Label> detailLabel(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

}

NoticeDetailViewController::NoticeDetailViewController(Json noticeId)
    : m_noticeId(std::move(noticeId))
{
}

NoticeDetailViewController::~NoticeDetailViewController() = default;

// Needs a shared_ptr to own the controller already, so it must not be used from the constructor.
// Closures kept by views or the ledger take this weak pointer, so they neither keep the detail
// alive nor run on a dead one.
std::weak_ptr<NoticeDetailViewController> NoticeDetailViewController::weakSelf()
{
    return std::static_pointer_cast<NoticeDetailViewController>(shared_from_this());
}

void NoticeDetailViewController::viewDidLoad()
{
    VorloNoticeBaseViewController::viewDidLoad();
    inputTextView()->textView()->setReturnKeyType(ReturnKeyType::Done);
    // Made before initUiView, which ends by loading the notice through this service.
    m_getNoticeDetailService = std::make_shared<GetNoticeDetailService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
    initUiView();
    auto weak = weakSelf();
    m_sendWatch = SendLedger::shared().observe([weak](const std::string& key, const Json& answer) {
        auto self = weak.lock();
        // shareKey with an empty comment id serves as the prefix of this notice's share keys. The
        // colon after the notice id keeps notice 7 from answering to the keys of notice 71.
        if (self && key.starts_with(self->shareKey({})))
            self->shareAnswered(answer);
        if (!self || key != self->deleteKey())
            return;
        // Deleted from any detail: there is nothing left here to delete.
        if (ResponseEnvelope::hasSuccessResult(answer) && self->m_deleteButton)
            self->m_deleteButton->setHidden(true);
    });
    // Comes after initUiView because buildHead creates the button being watched.
    sendBusy().watch(m_deleteButton, weak, &NoticeDetailViewController::isDeleting);
}

// Taken from the service that also sends the delete, so the key watched here and the one used for
// sending stay the same.
std::string NoticeDetailViewController::deleteKey() const { return GetNoticeListService::deleteKey(m_noticeId); }

// Built from the notice and not from this screen, so two details of one notice share it. New
// comments and replies both go out under it.
std::string NoticeDetailViewController::commentKey() const { return SendLedger::key("noticeComment", m_noticeId); }

bool NoticeDetailViewController::isSending() const { return SendLedger::shared().isBusy(commentKey()); }

std::string NoticeDetailViewController::shareKey(const Json& commentId) const
{
    return SendLedger::key("noticeShare", json::text(m_noticeId) + ":" + json::text(commentId));
}

// Runs for each ledger answer to a share switch on this notice, including switches sent from
// another detail.
void NoticeDetailViewController::shareAnswered(const Json& answer)
{
    // A switch the server took shows its new state on every detail of the notice; a refused or
    // failed one is put back by the detail that sent it.
    if (ResponseEnvelope::hasSuccessResult(answer)) {
        // Matched by id and not by row, since another detail may hold the comments at other
        // positions. An answer without an id changes none.
        const std::string id = json::text(answer, "shareCommentId");
        for (Json& comment : m_commentArr)
            if (!id.empty() && json::text(comment, "id") == id)
                comment["isShare"] = json::member(answer, "shareValue");
    }
    // Reloads after a refusal too: the cell's share button is disabled while its key is busy and
    // has to be bound again. With no comments the section does not exist, so it must not be
    // reloaded.
    if (table() && !m_commentArr.empty())
        table()->reloadSections({ kCommentSection }, TableViewRowAnimation::None);
}

bool NoticeDetailViewController::isDeleting() const { return SendLedger::shared().isBusy(deleteKey()); }

void NoticeDetailViewController::viewWillAppear(bool animated)
{
    VorloNoticeBaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

// Closes the analytics page view opened in viewWillAppear; both must use the same page name.
void NoticeDetailViewController::viewWillDisappear(bool animated)
{
    VorloNoticeBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

// Stops only the loading of the notice and its comment pages. Comments, replies and switches run
// on services of their own and carry on after the screen is left.
void NoticeDetailViewController::viewDidDisappear(bool animated)
{
    VorloNoticeBaseViewController::viewDidDisappear(animated);
    if (m_getNoticeDetailService)
        m_getNoticeDetailService->cancel();
}

// Order matters here: the user type and the head's views must be in place before getData, because
// updateNoticeDetail uses both when the answer comes. The loading animation started here ends in
// noticeAnswered or dataFailed.
void NoticeDetailViewController::initUiView()
{
    showLoadingAnimation(true);
    titleLabel()->setText(detailLocalized("kVorloTitleStringNotice"));
    auto user = UserInfo::sharedUserInfo();
    m_userType = json::integerValue(user->userType);
    setSubmitCommentType(0);
    loadCommentTimeDic();
    // The tag joins user type, user and notice, so the time of a last comment is kept apart for
    // each account and each notice.
    setCommentTimeTag(format("noticeComment%@%@%@", user->userType, user->userId, m_noticeId));
    buildHead();
    getData();
}

// Builds the views of the head row and the reader band once; later answers only change their
// texts, frames and visibility.
void NoticeDetailViewController::buildHead()
{
    double w = detailScreenWidth();
    m_contentHead = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "NoticeDetailHead");
    m_contentHead->setSelectionStyle(TableViewCellSelectionStyle::None);
    m_contentHead->setFrame({ 0, 0, w, 76 });
    m_noticeTilte = detailLabel({ 10, 12, w - 60, 24 }, 17, Color::black());
    m_noticeTilte->setFont(Font::boldSystemFont(17));
    m_isTop = std::make_shared<ImageView>(Rect { w - 45, 15, 36, 18 });
    m_isTop->setImage(Image::imageNamed("notice_top"));
    m_time = detailLabel({ 10, 44, w - 90, 20 }, 12, Color::white(0.6));
    m_deleteButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 70, 42, 60, 24 });
    m_deleteButton->setBackgroundImage(Image::imageNamed("VorDelete"), ControlState::Normal);
    m_deleteButton->setTitle("    删除", ControlState::Normal);
    m_deleteButton->titleLabel()->setFont(Font::systemFont(11));
    m_deleteButton->setTitleColor(Color::white(1.0 / 3.0), ControlState::Normal);
    // Stays hidden until the notice's answer tells whether this user may delete it.
    m_deleteButton->setHidden(true);
    auto weak = weakSelf();
    m_deleteButton->addTarget(
        [weak](Control&) {
            if (auto self = weak.lock())
                self->deleteButtonClickAction();
        },
        ControlEvent::TouchUpInside);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { m_noticeTilte, m_isTop, m_time, m_deleteButton })
        m_contentHead->contentView()->addSubview(view);

    m_commentHeadView = std::make_shared<View>(Rect { 0, 0, w, 130 });
    m_commentHeadView->setBackgroundColor(Color::whiteColor());
    auto line = std::make_shared<View>(Rect { 0, 0, w, 8 });
    line->setBackgroundColor(UITool::mainGrayColor());
    m_browseAmount = detailLabel({ 10, 14, w - 20, 20 }, 12, Color::white(0.5));
    // The band starts at 40 and is 90 high, which gives the 130 of its parent. addCommentView
    // changes both heights together when there are no readers to show.
    m_commentHead = std::make_shared<View>(Rect { 0, 40, w, 90 });
    m_moreDot = std::make_shared<ImageView>(Rect { w - 30, 60, 20, 12 });
    m_moreDot->setImage(Image::imageNamed("left-arrow"));
    m_commentHead->addSubview(m_moreDot);
    m_commentAmount = detailLabel({ w - 110, 14, 100, 20 }, 12, Color::white(0.5));
    m_commentAmount->setTextAlignment(TextAlignment::Right);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { line, m_browseAmount, m_commentHead, m_commentAmount })
        m_commentHeadView->addSubview(view);
    // The recognizer sits on the band itself and not on the avatars, so it survives when
    // addCommentView replaces them.
    m_commentHead->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->showBrowseRecord();
    }));
}

void NoticeDetailViewController::getData()
{
    auto user = UserInfo::sharedUserInfo();
    m_getNoticeDetailService->getService(NoticeRequest::deviceDigest(), user->userId, user->userType, user->schoolId, user->classId, m_noticeId);
}

// Comments are asked for only after the notice was accepted, so the table is there by the time
// they arrive. A refused notice leaves a toast and no table.
void NoticeDetailViewController::noticeAnswered(const Json& answer)
{
    showLoadingAnimation(false);
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        ToastChannel::show(ResponseEnvelope::refusalText(answer, kNetworkFailure));
        return;
    }
    updateNoticeDetail(answer);
    getNoticeComment(m_pager.refresh());
}

// Copies the answer into the head, the content list and the fields that later calls read, then
// reloads the table. It can run again on an existing table, which it reuses.
void NoticeDetailViewController::updateNoticeDetail(const Json& answer)
{
    // The badge shows when isTop is 0 and is hidden for any other value.
    m_isTop->setHidden(json::integerValue(answer, "isTop") != 0);
    m_noticeTilte->setText(json::description(answer, "title"));
    m_time->setText(format("%@  来源：%@", json::description(answer, "sendTimeNew"), json::description(answer, "source")));
    m_contentArr = Json::array();
    // An array here is the whole content, even when it is empty. Without one, up to two items are
    // made from the older-style fields: the text as TYPE 0 and then the picture as TYPE 1.
    const Json& photoContent = json::member(answer, "photoContent");
    if (photoContent.is_array()) {
        // An element that is no object is no content item.
        for (const auto& item : photoContent)
            if (item.is_object())
                m_contentArr.push_back(item);
    } else {
        if (!json::isNull(json::member(answer, "content")))
            m_contentArr.push_back({ { "TYPE", 0 }, { "content", json::member(answer, "content") } });
        if (StringUtil::checkIfNotNull(json::member(answer, "logoUrl")))
            m_contentArr.push_back({ { "TYPE", 1 }, { "content", json::member(answer, "logoUrl") } });
    }
    auto user = UserInfo::sharedUserInfo();
    bool isSender = json::integerValue(answer, "senderId") == json::integerValue(user->userId);
    // Three conditions must hold together to show the button: user type 1, the edit permission and
    // being the sender.
    m_deleteButton->setHidden(!(m_userType == 1 && UserPermission::hasNoticeEditPermission() && isSender));
    // The shown count is one above the answer's, so 41 becomes 42. The saturating add keeps a
    // count at the integer maximum from wrapping to a negative one.
    m_browseAmount->setText(format("浏览量：%d    浏览人数：%@", saturating::add(json::integerValue(answer, "browseTimes"), 1), json::member(answer, "browseNumber")));
    const Json& logos = json::member(answer, "userLogoUrls");
    // Null becomes an empty string, which addCommentView takes as no readers; the levels below are
    // treated the same way.
    m_readLogoUrls = json::isNull(logos) ? std::string() : json::description(logos);
    const Json& levels = json::member(answer, "level");
    m_readLogoLevel = json::isNull(levels) ? std::string() : json::description(levels);
    m_readAmount = json::integerValue(answer, "readAmount");
    m_notReadAmount = json::integerValue(answer, "notReadAmount");
    m_departType = json::integerValue(answer, "departType");
    // Must follow the logo, level and departType fields, which it reads, and precede the reload,
    // because it sets the band's height that the reader row is measured by.
    addCommentView();
    // Unlike the delete button, this does not ask for the edit permission. Cells read it when they
    // are filled, so it is set before the reload.
    m_showEditButton = m_userType == 1 && isSender;

    // The table is created with the first accepted answer, so other methods check table() before
    // they use it.
    if (!table()) {
        Size screen = Screen::main().bounds().size;
        auto tableView = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 - 50 });
        auto self = weakSelf().lock();
        tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
        tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
        tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        auto weak = weakSelf();
        tableView->addFooter([weak] {
            if (auto s = weak.lock())
                s->footerRereshing();
        });
        tableView->addHeader([weak] {
            if (auto s = weak.lock())
                s->headerRereshing();
        });
        setTable(tableView);
        view()->addSubview(tableView);
        // The table was added after the input bar and would otherwise cover it.
        view()->bringSubviewToFront(inputTextView());
    }
    table()->reloadData();
}

// Decides both whether avatars are shown and whether a tap on the band opens the records.
// departType comes with the notice's answer.
bool NoticeDetailViewController::canSeeRecords() const { return m_departType != 3 && m_departType != 4 && UserPermission::hasNoticeEditPermission(); }

// Rebuilds the avatars from the comma-separated logos and levels kept by updateNoticeDetail, and
// fits the band's height to the result.
void NoticeDetailViewController::addCommentView()
{
    // Walks a copy of the subviews, because removing one changes the list being walked. The arrow
    // is kept and only shown or hidden.
    for (const auto& old : std::vector<std::shared_ptr<View>>(m_commentHead->subviews()))
        if (old != m_moreDot)
            old->removeFromSuperview();
    auto entries = m_readLogoUrls.empty() ? std::vector<std::string> {} : split(m_readLogoUrls, ",");
    double w = detailScreenWidth();
    if (canSeeRecords() && !entries.empty()) {
        auto levels = split(m_readLogoLevel, ",");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // A skipped entry still uses up its index, so logos and levels stay paired. With
            // "a,,c" the avatars stand at x 10 and 10 + 46 * 2 = 102, leaving a gap between them.
            if (entries[i].empty())
                continue;
            auto avatar = std::make_shared<ImageView>(Rect { 10 + 46.0 * static_cast<double>(i), 8, 36, 36 });
            avatar->setImageWithURL(UserInfo::getImgUrl(entries[i]), Image::imageNamed("user-logo"));
            // A reader without a level counts as level 0.
            long long level = i < levels.size() ? json::integerValue(Json(levels[i])) : 0;
            avatar->layer()->setBorderWidth(2);
            avatar->layer()->setBorderColor(UITool::colorByLevel(level));
            // Half of the side of 36, which makes the avatar a circle; clipping cuts the picture
            // to it.
            avatar->layer()->setCornerRadius(18);
            avatar->setClipsToBounds(true);
            m_commentHead->addSubview(avatar);
        }
        // The arrow appears from five entries on, and empty entries count too.
        m_moreDot->setHidden(entries.size() < 5);
        m_commentHead->setHidden(false);
        m_commentHead->setFrame({ 0, 40, w, 90 });
        m_commentHeadView->setFrame({ 0, 0, w, 130 });
    } else {
        // No readers to show: a lower band, which still opens the read and unread records.
        m_moreDot->setHidden(true);
        m_commentHead->setHidden(false);
        m_commentHead->setFrame({ 0, 40, w, 50 });
        m_commentHeadView->setFrame({ 0, 0, w, 90 });
    }
}

// Asks for the screen by name and passes the counts of the last notice answer. The maker may
// return nothing, and then the tap has no effect.
void NoticeDetailViewController::showBrowseRecord()
{
    if (!canSeeRecords() || UserInfo::sharedUserInfo()->isVirtualSchoolAccount)
        return;
    auto screen = AppSeams::shared().screens.make("NoticeBrowseRecordViewController",
        Json { { "contentId", m_noticeId }, { "browseType", 0 }, { "readAmount", m_readAmount }, { "notReadAmount", m_notReadAmount } });
    if (screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

void NoticeDetailViewController::getNoticeComment(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    // The ask travels with the request and comes back in the answer, where m_pager.askOf reads it
    // to tell a current page from a superseded one. It must be set before the request goes out.
    m_getNoticeDetailService->setParam(ask.carried());
    m_getNoticeDetailService->getCommentList(NoticeRequest::deviceDigest(), user->userId, user->userType, m_noticeId, ask.page);
}

void NoticeDetailViewController::headerRereshing() { getNoticeComment(m_pager.refresh()); }

void NoticeDetailViewController::footerRereshing()
{
    // A page under way is not asked twice.
    if (auto ask = m_pager.loadMore())
        getNoticeComment(*ask);
    else if (table())
        table()->footerEndRefreshing();
}

// Turns the server's flat list into comments that hold their replies. A record of type 0 opens a
// comment and the records after it become its replyArr, so types 0, 1, 1, 0 give two comments, the
// first with two replies. Records before the first comment are left out.
Json NoticeDetailViewController::sortCommentDataByCommentType(const Json& page)
{
    Json grouped = Json::array();
    if (!page.is_array())
        return grouped;
    Json current;
    Json replies = Json::array();
    // Files the comment collected so far. A null current means that none is open yet, and a
    // comment without replies gets no replyArr.
    auto close = [&] {
        if (current.is_null())
            return;
        if (!replies.empty())
            current["replyArr"] = replies;
        grouped.push_back(current);
    };
    for (const auto& record : page) {
        // An element that is no object is neither a comment nor a reply.
        if (!record.is_object())
            continue;
        if (json::integerValue(record, "type") == 0) {
            close();
            current = record;
            replies = Json::array();
        } else if (!current.is_null()) {
            replies.push_back(record);
        }
    }
    // The last comment has no following one to close it.
    close();
    return grouped;
}

// Appends grouped comments to the list and shows the total. It never empties the list, so a caller
// that wants to replace it clears m_commentArr first. An empty page changes neither the list nor
// the total.
void NoticeDetailViewController::updateNoticeComment(const Json& comments, long long amount)
{
    if (!comments.is_array() || comments.empty())
        return;
    // A comment that shifted from the page before comes again: the list shows it once.
    ListPager::appendNew(m_commentArr, comments, "id");
    m_commentCount = amount;
    m_commentAmount->setText(format("%d", amount));
    if (table())
        table()->reloadData();
}

// Ends both spinners before anything else, so they stop on a refusal and on an empty page as well.
void NoticeDetailViewController::commentPageAnswered(const ListPager::Ask& ask, const Json& answer)
{
    if (table()) {
        table()->headerEndRefreshing();
        table()->footerEndRefreshing();
    }
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        m_pager.failed(ask);
        showRefusal(answer);
        return;
    }
    const Json& records = json::member(answer, "resultInfo");
    // The pager is given the number of raw records, replies included, and not the smaller number
    // of comments left after grouping.
    m_pager.received(ask, records.is_array() ? records.size() : 0);
    if (!records.is_array() || records.empty()) {
        // Only a later page that comes back empty is worth a message; a notice without comments
        // stays quiet.
        if (ask.page >= 2)
            ToastChannel::show(kNoMore);
        return;
    }
    // The old list is dropped only now that new records are in hand, so a refused or empty refresh
    // leaves it on screen.
    if (ask.replaces)
        m_commentArr = Json::array();
    updateNoticeComment(sortCommentDataByCommentType(records), json::integerValue(answer, "amount"));
}

// Sends the typed text as a new comment or as a reply, depending on submitCommentType. A reply is
// put into the local list right away, with a snapshot kept for undoReply.
void NoticeDetailViewController::sendBtnClicked()
{
    // One comment on the notice at a time, from this detail or the notice's detail opened again.
    if (!commentMayBeSent())
        return;
    std::optional<std::string> typed = CommentBarSizing::commentToSend(*inputTextView(), kCommentLimit);
    if (!typed)
        return;
    const std::string& text = *typed;
    auto user = UserInfo::sharedUserInfo();
    GetNoticeDetailService::Comment comment;
    comment.noticeId = m_noticeId;
    // User type 0 is named by the relation text, or by its nickname on a virtual school account;
    // other types use the user name.
    if (m_userType != 0)
        comment.accountName = user->userName;
    else
        comment.accountName = user->isVirtualSchoolAccount ? user->userNickNameForShow : GetRelationString::getRelationString();
    comment.accountUrl = user->logoUrl();
    comment.content = text;
    RequestTagValue tag = GetNoticeDetailService::commentTag;
    m_pendingReply.reset();
    // A negative index turns into a very large number here and so fails the bounds check below.
    auto index = static_cast<std::size_t>(submitCommentIndex());
    if (submitCommentType() == 1 && index < m_commentArr.size()) {
        Json replied = m_commentArr[index];
        // Holds the comment as it was before the reply, together with the text, so that undoReply
        // can restore both.
        m_pendingReply = PendingReply { replied, text };
        Json updated = replied;
        Json replies = updated.contains("replyArr") && updated["replyArr"].is_array() ? updated["replyArr"] : Json::array();
        // The new reply goes to the front of the list and holds just the text and the name.
        replies.insert(replies.begin(), Json { { "content", text }, { "accountName", comment.accountName } });
        updated["replyArr"] = replies;
        m_commentArr[index] = updated;
        comment.contentType = 1;
        comment.replyType = json::member(replied, "accountType");
        comment.replyId = json::member(replied, "accountId");
        comment.replyName = json::description(replied, "accountName");
        comment.firstCommentId = json::member(replied, "id");
        tag = GetNoticeDetailService::replyTag;
    }
    // The request holds the ledger's delegate, not the detail: a new comment's time is kept for
    // the 20-second rule whether or not the detail is still there.
    LedgerSendDelegate::send<GetNoticeDetailService>(commentKey(), std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()),
        [&](GetNoticeDetailService& service) {
            service.addComment(NoticeRequest::deviceDigest(), user->userId, user->userType, user->classId, user->schoolId, comment, tag);
        },
        tag == GetNoticeDetailService::commentTag ? commentTimeKeeper() : LedgerSendDelegate::Recorded {});
    tapBegin();
    // The bar is emptied without waiting for the answer. textViewDidChange is then called
    // directly, so that the bar follows the cleared text.
    inputTextView()->textView()->setText("");
    textViewDidChange(*inputTextView()->textView());
}

// Takes back a reply that was refused or failed. Without a pending reply it does nothing, so a
// second call is harmless.
void NoticeDetailViewController::undoReply()
{
    if (!m_pendingReply)
        return;
    PendingReply reply = *m_pendingReply;
    m_pendingReply.reset();
    // Looked up by id because a refresh may have moved the comment since the reply was sent. If it
    // is gone, the list stays as it is and the text still returns to the bar.
    const std::string id = json::text(reply.before, "id");
    for (Json& comment : m_commentArr) {
        if (!id.empty() && json::text(comment, "id") == id) {
            comment = reply.before;
            break;
        }
    }
    if (table())
        table()->reloadData();
    // The text comes back to the bar for another try, unless something new was typed meanwhile.
    auto textView = inputTextView()->textView();
    if (textView->text().empty()) {
        textView->setText(reply.text);
        textViewDidChange(*textView);
    }
}

// Puts back the state from before a switch, using the values that commentEditButtonClick attached
// to the request.
void NoticeDetailViewController::undoShare(const Json& context)
{
    auto index = static_cast<std::size_t>(json::integerValue(context, "shareRow"));
    // Row and id must both still match, since the list may have changed while the request was out.
    // A negative row becomes a huge index and is turned away as well.
    if (index >= m_commentArr.size() || json::integerValue(m_commentArr[index], "id") != json::integerValue(context, "shareCommentId"))
        return;
    m_commentArr[index]["isShare"] = json::member(context, "sharePrevious");
    if (table())
        table()->reloadRowsAtIndexPaths({ IndexPath::forRow(static_cast<int>(index), kCommentSection) }, TableViewRowAnimation::None);
}

// Only result 5 is announced; other refusals pass without a message.
void NoticeDetailViewController::showRefusal(const Json& answer)
{
    if (json::integerValue(answer, "result") == 5)
        ToastChannel::show(kSignedElsewhere);
}

// The button's tag is the comment's row, set in cellForRowAtIndexPath. It is kept until
// sendBtnClicked uses it as the index of the comment being answered.
void NoticeDetailViewController::commentReplyButtonClick(Button& sender)
{
    setSubmitCommentIndex(sender.tag());
    setSubmitCommentType(1);
    inputTextView()->textView()->becomeFirstResponder();
}

// Switches a comment's sharing on or off. The list changes only once the request has really gone
// out.
void NoticeDetailViewController::commentEditButtonClick(Button& sender)
{
    auto index = static_cast<std::size_t>(sender.tag());
    if (index >= m_commentArr.size())
        return;
    Json& comment = m_commentArr[index];
    Json previous = json::member(comment, "isShare");
    // A state of 1 becomes 0 and any other value, even a missing one, becomes 1.
    int isShare = json::integerValue(comment, "isShare") != 1 ? 1 : 0;
    // One switch of a comment at a time, from this detail or the notice's detail opened again: a
    // second one while the first is out would flip it back on the server. Each switch has its own
    // service, so that its answer names the comment it was for and the state it asked for.
    auto user = UserInfo::sharedUserInfo();
    const bool sent = LedgerSendDelegate::send<GetNoticeDetailService>(shareKey(json::member(comment, "id")),
        std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()), [&](GetNoticeDetailService& service) {
            // These values return with the answer or the error: shareAnswered uses the id and the
            // new value, undoShare the row, the id and the previous state.
            service.setParam({ { "shareRow", index }, { "shareCommentId", json::member(comment, "id") }, { "sharePrevious", previous },
                { "shareValue", isShare } });
            service.shareNoticeComment(NoticeRequest::deviceDigest(), user->userId, user->userType, user->schoolId, user->classId,
                json::member(comment, "id"), json::member(comment, "accountId"), json::member(comment, "accountType"), isShare);
        });
    // The ledger did not take the request, so the row keeps its state and there is nothing to
    // undo.
    if (!sent)
        return;
    comment["isShare"] = isShare;
    // Besides the new state, filling the row again disables its share button while the key is
    // busy.
    table()->reloadRowsAtIndexPaths({ IndexPath::forRow(static_cast<int>(index), kCommentSection) }, TableViewRowAnimation::None);
}

// Nothing is sent until the right button of the card is pressed; the answer then arrives in
// dataComplete under the delete tag.
void NoticeDetailViewController::deleteButtonClickAction()
{
    auto card = std::make_shared<PopDialogView>(std::string("提示"), detailLocalized("TOAST_DELETE_NOTICE"), detailLocalized("BTN_TEXT_CANCEL"),
        detailLocalized("BTN_TEXT_OK"));
    auto weak = weakSelf();
    card->rightBlock = [weak] {
        // One delete of this notice while it is out, however often it is confirmed.
        if (auto self = weak.lock())
            GetNoticeListService::sendDelete(self->m_noticeId, std::static_pointer_cast<BaseServiceDelegate>(self));
    };
    card->show();
}

bool NoticeDetailViewController::shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text)
{
    // The keyboard's Done key arrives as a single line break. It closes the keyboard, and
    // returning false keeps the break out of the text.
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return VorloNoticeBaseViewController::shouldChangeTextInRange(textView, range, text);
}

// Takes the height of a picture from its content cell, with the index that initData gave the cell.
// It is stored in the item, and the reload makes the table measure the row again with it.
void NoticeDetailViewController::refreshPictureHeight(double height, long long index)
{
    // The content may have been replaced since the cell was filled, so the index is checked
    // against the present list.
    if (index < 0 || static_cast<std::size_t>(index) >= m_contentArr.size())
        return;
    m_contentArr[static_cast<std::size_t>(index)]["height"] = height;
    if (table())
        table()->reloadData();
}

// Routes each answer by its tag. Answers to comments, replies and switches come here as well as
// those of the loading service.
void NoticeDetailViewController::dataComplete(const Json& result, int tag)
{
    switch (tag) {
    case GetNoticeDetailService::noticeTag:
        noticeAnswered(result);
        return;
    case GetNoticeDetailService::commentListTag:
        // No ask comes back for a superseded page, and its answer is dropped.
        if (auto ask = m_pager.askOf(result))
            commentPageAnswered(*ask, result);
        return;
    case GetNoticeDetailService::commentTag:
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            showRefusal(result);
            return;
        }
        // The new comment is on the first page: it supersedes a page under way.
        getNoticeComment(m_pager.refresh());
        return;
    case GetNoticeDetailService::replyTag: {
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            showRefusal(result);
            undoReply();
            return;
        }
        m_pendingReply.reset();
        // updateNoticeComment adds only ids that the list does not hold yet, so the list is moved
        // out first and then added back to the emptied one. Passing it in place would find each id
        // already there.
        Json comments = std::exchange(m_commentArr, Json::array());
        updateNoticeComment(comments, m_commentCount);
        return;
    }
    case GetNoticeDetailService::shareTag:
        // Success needs nothing here, because the ledger's observer set up in viewDidLoad applies
        // it through shareAnswered.
        if (!ResponseEnvelope::hasSuccessResult(result))
            undoShare(result);
        return;
    case GetNoticeListService::deleteTag:
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            ToastChannel::show(ResponseEnvelope::refusalText(result, kNetworkFailure));
            return;
        }
        // The lists hear of it through the road of record changes, whether or not this detail is there.
        if (auto navigation = navigationController())
            navigation->popViewController(true);
        return;
    default:
        return;
    }
}

// Handles requests that brought no usable answer: it stops the spinners and the loading animation,
// takes back a pending reply or switch and shows the network message.
void NoticeDetailViewController::dataFailed(const Json& error, int tag)
{
    if (tag == GetNoticeDetailService::commentListTag) {
        // An older page's failure changes nothing.
        auto ask = m_pager.askOf(error);
        if (!ask)
            return;
        m_pager.failed(*ask);
    }
    if (table()) {
        table()->headerEndRefreshing();
        table()->footerEndRefreshing();
    }
    // The notice's own request may be the one that failed, and then nothing else would end the
    // animation from initUiView.
    showLoadingAnimation(false);
    if (tag == GetNoticeDetailService::replyTag)
        undoReply();
    if (tag == GetNoticeDetailService::shareTag)
        undoShare(error);
    ToastChannel::show(kNetworkFailure);
}

// The comment section exists only while there are comments, which is why other methods check for
// an empty list before they reload it.
int NoticeDetailViewController::numberOfSectionsInTableView(TableView&) { return m_commentArr.empty() ? 3 : 4; }

int NoticeDetailViewController::numberOfRowsInSection(TableView&, int section)
{
    switch (section) {
    case kContentSection:
        return static_cast<int>(m_contentArr.size());
    case kCommentSection:
        return static_cast<int>(m_commentArr.size());
    default:
        return 1;
    }
}

// Heights come from the same data that fills the cells, so any change to that data has to be
// followed by a reload.
std::optional<double> NoticeDetailViewController::heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto row = static_cast<std::size_t>(indexPath.row);
    switch (indexPath.section) {
    case kHeadSection:
        return m_contentHead->frame().height();
    case kContentSection:
        // One cell is kept just for measuring and is not handed to the table.
        if (!m_modeCell)
            m_modeCell = std::make_shared<VLNoticeContentCell>(VLNoticeContentCell::kReuseIdentifier);
        return row < m_contentArr.size() ? m_modeCell->caculateCellHeight(m_contentArr[row]) : 0;
    case kReaderSection:
        // 5 more than the band, so the row is 135 high with avatars and 95 without.
        return m_commentHeadView->frame().height() + 5;
    default: {
        // A comment's height is known only after its cell has been filled, so the whole cell is
        // built here to read it. Keep the comment branch of cellForRowAtIndexPath light and free
        // of lasting effects.
        auto cell = std::dynamic_pointer_cast<CommentListCell>(cellForRowAtIndexPath(tableView, indexPath));
        return cell ? cell->cellHeight() : 0;
    }
    }
}

std::shared_ptr<TableViewCell> NoticeDetailViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto row = static_cast<std::size_t>(indexPath.row);
    auto weak = weakSelf();
    switch (indexPath.section) {
    case kHeadSection:
        return m_contentHead;
    case kContentSection: {
        auto cell = std::dynamic_pointer_cast<VLNoticeContentCell>(tableView.dequeueReusableCellWithIdentifier(VLNoticeContentCell::kReuseIdentifier));
        if (!cell)
            cell = std::make_shared<VLNoticeContentCell>(VLNoticeContentCell::kReuseIdentifier);
        cell->setDelegate(std::static_pointer_cast<VLNoticeContentCellDelegate>(weak.lock()));
        if (row < m_contentArr.size())
            cell->initData(m_contentArr[row], indexPath.row);
        return cell;
    }
    case kReaderSection: {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        // There is one band view, and it moves to whichever cell was made last, since a view has a
        // single parent.
        cell->contentView()->addSubview(m_commentHeadView);
        return cell;
    }
    default: {
        auto cell = std::dynamic_pointer_cast<CommentListCell>(tableView.dequeueReusableCellWithIdentifier(CommentListCell::kNibName));
        if (!cell) {
            cell = CommentListCell::fromNib();
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        }
        if (row >= m_commentArr.size())
            return cell;
        cell->setData(m_commentArr[row], m_showEditButton);
        // Set after setData, because cellHeight depends on the comment just filled in.
        cell->setFrame({ 0, 0, detailScreenWidth(), static_cast<double>(cell->cellHeight()) });
        // Wraps a member function as a button handler that holds the detail weakly. The cast to
        // Button relies on its being used for buttons only, as it is below.
        auto bind = [weak](void (NoticeDetailViewController::*method)(Button&)) {
            return [weak, method](Control& sender) {
                if (auto self = weak.lock())
                    (self.get()->*method)(static_cast<Button&>(sender));
            };
        };
        if (m_showEditButton && cell->openBtn) {
            // Disabled while a switch of this comment is out; the reload in shareAnswered enables
            // it again.
            cell->openBtn->setEnabled(!SendLedger::shared().isBusy(shareKey(json::member(m_commentArr[row], "id"))));
            cell->openBtn->setTag(indexPath.row);
            // A reused cell still has the handlers of its earlier row. Without clearing them one
            // tap would run the action several times, and a second run of a switch is not wanted.
            cell->openBtn->removeTarget(nullptr);
            cell->openBtn->addTarget(bind(&NoticeDetailViewController::commentEditButtonClick), ControlEvent::TouchUpInside);
        }
        if (cell->replyBtn) {
            cell->replyBtn->setTag(indexPath.row);
            cell->replyBtn->removeTarget(nullptr);
            cell->replyBtn->addTarget(bind(&NoticeDetailViewController::commentReplyButtonClick), ControlEvent::TouchUpInside);
        }
        return cell;
    }
    }
}

void NoticeDetailViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (indexPath.section != kContentSection)
        return;
    auto row = static_cast<std::size_t>(indexPath.row);
    // Text items, TYPE 0, do not open anything; only the others are shown as photos.
    if (row >= m_contentArr.size() || json::integerValue(m_contentArr[row], "TYPE") == 0)
        return;
    std::string url = UserInfo::getImgUrl(json::member(m_contentArr[row], "content"));
    BrowserPhoto photo;
    photo.url = url;
    // An image view made just for the browser, as the source of the photo; it is not part of the
    // table.
    auto source = std::make_shared<ImageView>();
    source->setImageWithURL(url, Image::imageNamed("default-dym-image"));
    photo.setSrcImageView(source);
    // The browser is a hook that may not be set, and then a tap on a picture does nothing.
    if (auto& show = AppSeams::shared().showPhotoBrowser)
        show({ photo }, 0, false);
}

}
