/*
 * Runs the page of one work: a work cell as the table's header, pages of comments below it and an
 * input bar for comments and replies. m_workInfo is the record behind all of it; if it lacks
 * "isOver" the full record is fetched before the header is built and comments are asked for.
 * Requests made through carrier bring their sent data back with the answer, and dataComplete and
 * dataFailed pass answers on by tag. m_pager decides whether a comment page still counts,
 * m_isAddComment and m_curCommentInfo together choose between comment and reply, and the send
 * ledger stops a second send under the same key.
 */
#include "activities/works/ActivityWorkDetailViewController.h"

#include "activities/ActivityCacheInfo.h"
#include "activities/ActivityDealService.h"
#include "activities/ActivityWorkInfo.h"
#include "activities/ActivityWorkServoce.h"
#include "activities/ActivityWorkSharePage.h"
#include "activities/works/ActivityWorkBaseViewController.h"
#include "activities/works/ActivityWorkCell.h"
#include "activities/works/MyActivityWorkViewController.h"
#include "activities/works/WorkMarks.h"
#include "core/network/CarriedAnswer.h"

#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/SendLedger.h"
#include "core/network/ResponseEnvelope.h"
#include "core/StringUtil.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/cells/CommentListCell.h"
#include "widgets/text/InputTextView.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

#include <utility>

namespace vorlo {

namespace {

// The member of an answer under which the data given to carrier is found again.
constexpr const char* kDetailSentKey = "sentFor";
// A date in this format is 19 characters long; commentPageAnswered cuts the comment times to that
// length before comparing.
constexpr const char* kWorkCommentDateFormat = "yyyy-MM-dd HH:mm:ss";

// Keeps a missing or null value apart from a text that is present but empty: the first gives no
// value, the second an empty string.
std::optional<std::string> shareTextGiven(const Json& work, const char* key)
{
    if (json::isNull(json::member(work, key)))
        return std::nullopt;
    return json::text(work, key);
}

}

// Anything but an object becomes an empty one, so later code may read and write members by key.
// The flag is read from m_workInfo because the parameter may have been moved from, which requires
// m_workInfo to be declared before m_isFromComment.
ActivityWorkDetailViewController::ActivityWorkDetailViewController(Json workInfo)
    : m_workInfo(workInfo.is_object() ? std::move(workInfo) : Json::object())
    , m_isFromComment(json::boolValue(m_workInfo, "fromComment"))
{
}

ActivityWorkDetailViewController::~ActivityWorkDetailViewController() = default;

// Works only once a shared_ptr owns the screen, so it cannot be used in the constructor; the
// delegates are set in viewDidLoad for that reason.
std::shared_ptr<ActivityWorkDetailViewController> ActivityWorkDetailViewController::self()
{
    return std::static_pointer_cast<ActivityWorkDetailViewController>(shared_from_this());
}

// Wraps this screen as the receiver and attaches `sent` to the request. The answer handlers use it
// to tell which page, undo data or work an answer belongs to, instead of relying on members that
// may have changed since.
std::shared_ptr<BaseServiceDelegate> ActivityWorkDetailViewController::carrier(Json sent)
{
    return std::make_shared<CarriedAnswer>(std::static_pointer_cast<BaseServiceDelegate>(self()), kDetailSentKey, std::move(sent));
}

// True for the marker row that commentPageAnswered puts among the comments where the activity
// ended. Such a row has no comment fields, so row code must test for it first.
bool ActivityWorkDetailViewController::isTimeLine(const Json& row) { return json::boolValue(row, "isTimeLine"); }

void ActivityWorkDetailViewController::viewDidLoad()
{
    VorloNoticeBaseViewController::viewDidLoad();
    showLoadingAnimation(true);
    const Color background = Color::rgb(239, 239, 244);
    view()->setBackgroundColor(background);
    const Size screen = Screen::main().bounds().size;
    // The comment bar stays over the list's foot: the list ends above it.
    auto table = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - topInset - restingBarHeight });
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(background);
    // The table belongs to the screen and keeps this closure, so a strong pointer would form a
    // cycle.
    std::weak_ptr<ActivityWorkDetailViewController> weak = self();
    table->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->tableFooterLoad();
    });
    setTable(table);
    // The list goes under the input bar, which would otherwise be covered when it grows or moves
    // up.
    view()->insertSubviewBelow(table, inputTextView());
    titleLabel()->setText("Vorlo活动");
    // The page starts out writing a comment on the work, not a reply.
    m_isAddComment = true;
    setMaxLengthOfCommentContent(commentLimit);
    m_workService = std::make_shared<ActivityWorkServoce>(std::static_pointer_cast<BaseServiceDelegate>(self()));
    m_hasTimeLine = false;
    setHintText(kHint);
    inputTextView()->placeHolderLabel()->setText(kHint);
    // Only the presence of "isOver" is tested, not its value. A record with it is shown at once;
    // without it the detail request comes first, and detailAnswered then takes the same two steps.
    if (m_workInfo.contains("isOver")) {
        initWorkHeaderView();
        tableHeaderRefresh();
    } else {
        auto sent = carrier(Json::object());
        // The record may name the work by either of two keys; "product_id" is used when
        // "activityProductId" is missing or null.
        const Json& id = json::member(m_workInfo, "activityProductId");
        std::make_shared<ActivityWorkServoce>(sent)->getWorkDetal(json::isNull(id) ? json::member(m_workInfo, "product_id") : id);
    }
}

void ActivityWorkDetailViewController::viewWillAppear(bool animated)
{
    VorloNoticeBaseViewController::viewWillAppear(animated);
    titleLabel()->setHidden(false);
}

void ActivityWorkDetailViewController::viewDidAppear(bool animated)
{
    VorloNoticeBaseViewController::viewDidAppear(animated);
    // The flag is cleared as it is read, so the keyboard opens on the first appearance only and
    // not when coming back from a pushed screen.
    if (std::exchange(m_focusOnAppear, false))
        inputTextView()->textView()->becomeFirstResponder();
}

// Needs a full record, so it runs either from viewDidLoad or after the detail answer. Until then
// m_workCell is null, and sending, loading more and header refreshes do nothing.
void ActivityWorkDetailViewController::initWorkHeaderView()
{
    m_isCurrentUser = json::integerValue(m_workInfo, "activityUserId") == json::integerValue(UserInfo::sharedUserInfo()->userId);
    m_workCell = ActivityWorkCell::fromNib();
    // Measuring comes before filling, since it clears the picture grid and does not rebuild it; in
    // the other order the header would lose its squares.
    const double height = m_workCell->caculateCellHeight(m_workInfo, true, m_isCurrentUser);
    m_workCell->setData(m_workInfo, std::nullopt, true, m_isCurrentUser);
    // Has to follow setData, which shows the badge again. Later header refreshes leave its
    // visibility alone.
    m_workCell->headIcon->setHidden(true);
    Rect frame = m_workCell->frame();
    m_workCell->setFrame({ frame.minX(), frame.minY(), Screen::main().bounds().size.width, height });
    std::weak_ptr<ActivityWorkDetailViewController> weak = self();
    // Binds a button to a method of this screen through a weak pointer, so a tap after the screen
    // is gone does nothing.
    auto wire = [&](const std::shared_ptr<Button>& button, void (ActivityWorkDetailViewController::*action)()) {
        button->addTarget([weak, action](Control&) {
            if (auto screen = weak.lock())
                ((*screen).*action)();
        }, ControlEvent::TouchUpInside);
    };
    wire(m_workCell->commentButton, &ActivityWorkDetailViewController::commentAction);
    wire(m_workCell->praiseButton, &ActivityWorkDetailViewController::praiseAction);
    wire(m_workCell->collectButton, &ActivityWorkDetailViewController::collectAction);
    wire(m_workCell->shareButton, &ActivityWorkDetailViewController::shareAction);
    wire(m_workCell->userButton, &ActivityWorkDetailViewController::userAction);
    m_workCell->setDelegate(std::static_pointer_cast<ActivityImageClickDelegate>(self()));
    // The praise and collect are off while their sends are out, whatever screen sent them.
    for (bool collect : { false, true })
        sendBusy().watch(collect ? m_workCell->collectButton : m_workCell->praiseButton, [weak, collect] {
            // The key is built from the record at the time of the check, not when the watch is
            // set, so it follows a record that was replaced. A screen that is gone counts as not
            // busy.
            auto screen = weak.lock();
            return screen && SendLedger::shared().isBusy(ActivityWorkBaseViewController::workMarkKey(screen->m_workInfo, collect));
        });
    // A mark sent from any screen shows its counts here when its send ends.
    m_markWatch = SendLedger::shared().observe([weak](const std::string& key, const Json&) {
        // Praise and collect have separate keys, so both are compared; sends for other works or
        // other purposes are ignored.
        auto screen = weak.lock();
        if (screen && (key == ActivityWorkBaseViewController::workMarkKey(screen->m_workInfo, false)
                          || key == ActivityWorkBaseViewController::workMarkKey(screen->m_workInfo, true)))
            screen->refreshHeader();
    });
    table()->setTableHeaderView(m_workCell);
    // Before the screen is in its window the bar cannot take the keyboard: it does on appearing.
    if (m_isFromComment)
        m_focusOnAppear = !inputTextView()->textView()->becomeFirstResponder();
    // Must be known before the first comment page is handled, as it decides whether the end marker
    // is placed. Both callers ask for comments only after this method.
    m_isActivityOver = json::integerValue(m_workInfo, "isOver") == 1;
}

// Renews counts, marks and texts without a new layout, so the header keeps its height.
void ActivityWorkDetailViewController::refreshHeader()
{
    if (m_workCell)
        m_workCell->updateCellData(m_workInfo, true);
}

void ActivityWorkDetailViewController::tableHeaderRefresh() { loadPhotoData(m_pager.refresh()); }

void ActivityWorkDetailViewController::tableFooterLoad()
{
    // No further page is asked for before the header exists. When there is no ask, the footer has
    // to be stopped here, because no answer will come to do it.
    std::optional<ListPager::Ask> ask;
    if (m_workCell)
        ask = m_pager.loadMore();
    if (ask)
        loadPhotoData(*ask);
    else
        table()->footerEndRefreshing();
}

void ActivityWorkDetailViewController::loadPhotoData(const ListPager::Ask& ask)
{
    // The ask travels with the request, so that the answer can be matched to it and dropped if a
    // newer one has taken its place.
    auto sent = carrier(ask.carried());
    auto service = std::make_shared<ActivityWorkServoce>(sent);
    service->getCommentList(json::member(m_workInfo, "activityProductId"), ask.page);
}

// Needs both a success mark and an object as the record. On failure the page stays without a
// header and shows the server's message.
void ActivityWorkDetailViewController::detailAnswered(const Json& result)
{
    showLoadingAnimation(false);
    const Json& work = json::member(result, "resultInfo");
    if (!ResponseEnvelope::hasSuccessResult(result) || !work.is_object()) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    m_workInfo = work;
    // The busy keys are built from m_workInfo, so they are checked again after the record has been
    // replaced. The comment request below also takes its id from the new record.
    sendBusy().redraw();
    initWorkHeaderView();
    tableHeaderRefresh();
}

void ActivityWorkDetailViewController::commentPageAnswered(const ListPager::Ask& ask, const Json& result)
{
    // Both indicators stop before the result is checked, so a refused page does not leave one
    // running.
    table()->footerEndRefreshing();
    table()->headerEndRefreshing();
    showLoadingAnimation(false);
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        m_pager.failed(ask);
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    m_pager.received(ask, 0);
    const Json& info = json::member(result, "resultInfo");
    auto& cache = ActivityCacheInfo::sharedInstance();
    if (!json::isNull(json::member(info, "replyCount"))) {
        const Json& count = json::member(info, "replyCount");
        // The count goes into the cache as well as the record, because the cell reads the cache
        // first; with the record alone an older cached count would still be shown.
        cache.store(ActivityWorkInfo::cacheKey(m_workInfo, ActivityWorkInfo::replyCountKey), count);
        m_workInfo[ActivityWorkInfo::replyCountKey] = count;
        refreshHeader();
    }
    const Json& comments = json::member(info, "replyArray");
    const std::string endTime = json::text(info, "activityEndTime");
    // A first page starts the rows and the end marker again; it replaces the rows only now.
    Json rows = ask.replaces ? Json::array() : std::move(m_commentArr);
    if (ask.replaces)
        m_hasTimeLine = false;
    if (comments.is_array() && !comments.empty()) {
        if (ask.page == 1) {
            // The first two comments of page one are cached as the replies that the work's list
            // cell shows. Later pages must not touch them.
            Json newest = Json::array();
            for (std::size_t i = 0; i < comments.size() && i < 2; ++i)
                newest.push_back(comments[i]);
            cache.store(ActivityWorkInfo::cacheKey(m_workInfo, ActivityWorkInfo::replyKey), std::move(newest));
        }
        Json page = Json::array();
        for (const auto& comment : comments)
            if (comment.is_object())
                page.push_back(comment);
        // A comment that shifted from the page before comes again: the list shows it once.
        const std::size_t first = rows.size();
        ListPager::appendNew(rows, page, "id");
        for (std::size_t at = first; at < rows.size() && m_isActivityOver && !m_hasTimeLine; ++at) {
            const std::string written = utf16Prefix(json::text(rows[at], "createTime"), 19);
            // The marker goes in front of the first comment written before the end. With an end at
            // 12:00 and new rows from 12:30 and 11:50 it lands between them. Setting the flag ends
            // the loop, so there is at most one marker; if no row is early enough, the next page
            // continues the search.
            if (StringUtil::earlierDate(written, endTime, kWorkCommentDateFormat)) {
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), Json { { "isTimeLine", true } });
                m_hasTimeLine = true;
            }
        }
    } else if (m_isActivityOver && !m_hasTimeLine) {
        // A page without comments means no earlier one is left to find, so the marker closes the
        // list.
        rows.push_back({ { "isTimeLine", true } });
        m_hasTimeLine = true;
    }
    // The old rows may have been moved out of m_commentArr above, so nothing may read the list
    // between that point and this assignment. The table is reloaded only afterwards.
    m_commentArr = std::move(rows);
    table()->reloadData();
}

// A negative index is raised to 0 first, as it would turn into a huge number when converted to an
// unsigned one.
const Json& ActivityWorkDetailViewController::row(int index) const { return json::at(m_commentArr, static_cast<std::size_t>(std::max(index, 0))); }

int ActivityWorkDetailViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_commentArr.size()); }

// Serves both the height query and the visible cell, so the two cannot differ. The height is the
// text's height plus 70 for the fixed parts: a text 18 high gives 88.
double ActivityWorkDetailViewController::fillCommentCell(CommentListCell& cell, const Json& comment)
{
    const std::string logo = json::text(comment, "replyLogoUrl");
    if (logo.empty())
        cell.headImage->setImage(Image::imageNamed("user-logo"));
    else
        cell.headImage->setImageWithURL(UserInfo::getImgUrl(Json(logo)), Image::imageNamed("user-logo"));
    cell.headImage->layer()->setCornerRadius(20);
    cell.headImage->layer()->setBorderColor(UITool::colorByLevel(json::integerValue(comment, "level")));
    cell.nickName->setText(json::text(comment, "replyNickName"));
    cell.sendTime->setText(json::text(comment, "create_time"));
    const std::string content = json::text(comment, "content");
    std::string text = content;
    // A target user marks the comment as a reply, which then shows the name of the person answered
    // in front of the text.
    if (!json::isNull(json::member(comment, "to_user_id"))) {
        const std::string name = json::text(comment, "toReplyNickName");
        text = format("回复%@：%@", name, content);
        // The range covers that name: "回复" takes units 0 and 1, so it starts at 2. A name of 4
        // UTF-16 units gives "{2, 4}".
        cell.emojiContent->setEmojiText(text, { format("{2, %lu}", static_cast<unsigned long>(utf16Length(name))) });
    } else {
        cell.emojiContent->setEmojiText(text);
    }
    UITool::resizeLabel(*cell.emojiContent, static_cast<std::int64_t>(utf16Length(text)), cell.emojiContent->emojiAmount());
    // These parts of the shared comment cell are not used on this page. A part may be absent,
    // hence the null check.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { cell.content, cell.openBtn, cell.replyBtn, cell.emojiReplyContent,
             cell.replySepratorLine })
        if (view)
            view->setHidden(true);
    const double height = cell.emojiContent->frame().height() + 50 + 20;
    cell.setFrame({ 0, 0, Screen::main().bounds().size.width, height });
    return height;
}

std::optional<double> ActivityWorkDetailViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Json& comment = row(indexPath.row);
    if (isTimeLine(comment))
        return timeLineRowHeight;
    // One cell is kept for measuring, so that a height query does not build a new one for each
    // row.
    if (!m_sizingCommentCell)
        m_sizingCommentCell = CommentListCell::fromNib();
    return fillCommentCell(*m_sizingCommentCell, comment);
}

std::shared_ptr<TableViewCell> ActivityWorkDetailViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const Json& comment = row(indexPath.row);
    if (isTimeLine(comment)) {
        // The list holds at most one marker row, so a single cell kept by the screen is enough. A
        // plain cell stands in when the layout gives none.
        if (!m_timeLimeCell) {
            auto objects = Nib::load(kTimeLineNib, nullptr);
            m_timeLimeCell = objects.empty() ? nullptr : std::dynamic_pointer_cast<TableViewCell>(objects.back());
            if (!m_timeLimeCell)
                m_timeLimeCell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kTimeLineNib);
            m_timeLimeCell->setSelectionStyle(TableViewCellSelectionStyle::None);
        }
        return m_timeLimeCell;
    }
    // Null when no used cell is waiting or when it is of another type; a new one is then built.
    auto cell = std::dynamic_pointer_cast<CommentListCell>(tableView.dequeueReusableCellWithIdentifier(CommentListCell::kNibName));
    if (!cell)
        cell = CommentListCell::fromNib();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    fillCommentCell(*cell, comment);
    return cell;
}

void ActivityWorkDetailViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto textView = inputTextView()->textView();
    // While the input bar has the keyboard, a tap on a row only goes to tapBegin and does not
    // change who is being answered.
    if (textView->isFirstResponder()) {
        tapBegin();
        return;
    }
    const Json& comment = row(indexPath.row);
    if (!comment.is_object() || isTimeLine(comment))
        return;
    if (json::integerValue(comment, "user_id") == json::integerValue(UserInfo::sharedUserInfo()->userId)) {
        // One's own comment cannot be answered. Clearing the target is enough to make isReplying
        // false, even if m_isAddComment is still false.
        m_curCommentInfo = nullptr;
        sendBusy().redraw();
        return;
    }
    // The target and the flag have to change together, as isReplying asks for both. The send key
    // changes with them, so the busy state is redrawn afterwards.
    m_curCommentInfo = comment;
    m_isAddComment = false;
    sendBusy().redraw();
    inputTextView()->placeHolderLabel()->setText(format("回复%@：", json::text(comment, "replyNickName")));
    textView->becomeFirstResponder();
}

bool ActivityWorkDetailViewController::isReplying() const { return !m_isAddComment && m_curCommentInfo.is_object(); }

std::string ActivityWorkDetailViewController::sendKey() const
{
    // A reply is keyed by the comment it answers, a comment by its work.
    if (isReplying())
        return ActivityWorkServoce::replyKey(json::member(m_curCommentInfo, "id"));
    return ActivityWorkServoce::commentKey(json::member(m_workInfo, "activityProductId"));
}

// Speaks only for the current target: a reply still on its way to one comment does not block a
// comment on the work.
bool ActivityWorkDetailViewController::isSending() const { return SendLedger::shared().isBusy(sendKey()); }

// Stops quietly without a header or while the same target's send is out. The text stays in the bar
// until the server has accepted it, so nothing is lost when a send is refused or fails.
void ActivityWorkDetailViewController::sendBtnClicked()
{
    if (!m_workCell)
        return;
    if (isSending())
        return;
    const Json& productId = json::member(m_workInfo, "activityProductId");
    const std::string text = inputTextView()->textView()->text();
    if (text.empty()) {
        ToastChannel::show("亲，说点什么吧");
        return;
    }
    // Fixed before the send, so that the request and the message shown for its answer agree on
    // what was sent.
    const bool reply = isReplying();
    // The list of works reloads after a comment the server took, whether or not this page is
    // still there.
    // One comment on the work, or one reply to a comment, at a time, from here or the comment messages.
    const bool sent = LedgerSendDelegate::send<ActivityWorkServoce>(sendKey(), std::static_pointer_cast<BaseServiceDelegate>(self()),
        [&](ActivityWorkServoce& service) {
            if (reply)
                service.saveComment(productId, json::member(m_curCommentInfo, "user_id"), json::member(m_curCommentInfo, "user_type"), text,
                    json::member(m_curCommentInfo, "id"));
            else
                service.saveComment(productId, std::nullopt, std::nullopt, text, std::nullopt);
        },
        [](const Json* answer) {
            // This callback uses nothing of the screen, so it still works after the page is gone.
            // A null answer marks nothing.
            if (answer && ResponseEnvelope::hasSuccessResult(*answer))
                WorkMarks::markWorkListForReload();
        });
    if (!sent)
        return;
    // Kept apart from m_isAddComment, because the user may pick another target before the answer
    // comes.
    m_sentIsAddComment = !reply;
    tapBegin();
}

void ActivityWorkDetailViewController::commentSent(const Json& result)
{
    // A refused comment keeps its text and target, so the user can send it again.
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    ToastChannel::show(m_sentIsAddComment ? "评论成功" : "回复成功");
    // A screen that has been left asks for no page.
    if (hasBeenLeft())
        return;
    m_isAddComment = true;
    auto textView = inputTextView()->textView();
    textView->setText("");
    // The text was cleared in code, so the change handler is called by hand to bring the bar up to
    // date with the empty text.
    textViewDidChange(*textView);
    inputTextView()->placeHolderLabel()->setText(kHint);
    resizeTextViewHeightWhenHide();
    m_curCommentInfo = nullptr;
    sendBusy().redraw();
    // The rows stay until the first page has come.
    tableHeaderRefresh();
}

void ActivityWorkDetailViewController::praiseAction()
{
    // Only praise is refused after the end of the activity; collecting stays possible.
    if (json::integerValue(m_workInfo, "isOver") == 1) {
        ToastChannel::show("活动已结束");
        return;
    }
    sendMark(false);
}

void ActivityWorkDetailViewController::collectAction() { sendMark(true); }

// The work's praise or collect goes through the ledger under the key the work lists use, so a
// list and this page refuse each other's second send and show it busy alike.
void ActivityWorkDetailViewController::sendMark(bool collect)
{
    // False means that nothing was sent, so neither the list nor the header needs renewing. The
    // carrier lets the undo data travel with the request, for use if it fails.
    if (!ActivityWorkBaseViewController::sendWorkMark(m_workInfo, collect, [this](Json sent) { return carrier(std::move(sent)); }))
        return;
    WorkMarks::markWorkListForReload();
    // The header is renewed at once, without waiting for the answer; a failure takes the change
    // back in markAnswered or dataFailed.
    refreshHeader();
}

void ActivityWorkDetailViewController::markAnswered(const Json& result, bool collect)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        // The undo data comes from the request itself, so exactly this send is taken back. It has
        // to happen before the header is refreshed, or the old state would not show.
        WorkMarks::undo(m_workInfo, json::member(json::member(result, kDetailSentKey), "undo"));
        refreshHeader();
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    refreshHeader();
    if (collect)
        ToastChannel::show("已收藏至个人中心-我的空间");
}

void ActivityWorkDetailViewController::shareAction()
{
    // A work with this value is not shared, and the tap gives no message.
    if (json::integerValue(m_workInfo, "activityMakePublic") == 1)
        return;
    ActivityDealService::Share share;
    share.productId = json::member(m_workInfo, "activityProductId");
    share.type = json::member(m_workInfo, "activityType");
    share.imgLogoUrl = shareTextGiven(m_workInfo, "productLogoUrl");
    share.nickname = shareTextGiven(m_workInfo, "productNickName");
    share.name = share.nickname;
    share.productUrl = shareTextGiven(m_workInfo, "activityProductUrl");
    share.videoLogoUrl = std::string();
    share.time = json::text(m_workInfo, "activityUploadTime");
    share.productDes = shareTextGiven(m_workInfo, "activityProductDes");
    // The work asked for travels with the request.
    auto sent = carrier({ { "work", m_workInfo } });
    auto service = std::make_shared<ActivityDealService>(sent);
    service->shareProduct(share, 0);
}

void ActivityWorkDetailViewController::shareAnswered(const Json& result)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    // Uses the record that went out with the request rather than m_workInfo, so the panel matches
    // the returned link even if the page's record has changed meanwhile.
    const Json& work = json::member(json::member(result, kDetailSentKey), "work");
    const std::string htmlUrl = json::text(json::member(result, "resultInfo"), "htmlUrl");
    if (auto panel = AppSeams::shared().screens.make("ShareView", ScreenArgs(ActivityWorkSharePage::shareArguments(work, htmlUrl))))
        presentViewController(panel, true);
}

void ActivityWorkDetailViewController::commentAction()
{
    inputTextView()->textView()->becomeFirstResponder();
    inputTextView()->placeHolderLabel()->setText(kHint);
}

void ActivityWorkDetailViewController::userAction()
{
    if (!navigationController())
        return;
    navigationController()->pushViewController(std::make_shared<MyActivityWorkViewController>(json::member(m_workInfo, "activityUserId"),
                                                   json::member(m_workInfo, "activityUserType"), json::member(m_workInfo, "activityId"), false),
        true);
}

// The index is ignored, since the page shows one work and fills its header without an index. The
// tapped view says which picture is meant.
void ActivityWorkDetailViewController::imageClickAction(View& tapped, const std::optional<IndexPath>&)
{
    ActivityWorkBaseViewController::openWorkMedia(*this, m_workInfo, tapped);
}

void ActivityWorkDetailViewController::playVideo(const std::string& videoUrl, const std::string& videoName)
{
    ActivityWorkBaseViewController::presentPlayer(*this, videoUrl, videoName);
}

// Lays a clear button over the page but under the input bar, so a tap outside the bar goes to
// tapBegin. It is built once and put back each time, since hideKeyBoard takes it out.
void ActivityWorkDetailViewController::changeKeyBoard(const Notification& notification)
{
    VorloNoticeBaseViewController::changeKeyBoard(notification);
    if (!m_tapButton) {
        m_tapButton = std::make_shared<Button>(ButtonType::Custom, view()->bounds());
        m_tapButton->setBackgroundColor(Color::clear());
        std::weak_ptr<ActivityWorkDetailViewController> weak = self();
        m_tapButton->addTarget([weak](Control&) {
            if (auto screen = weak.lock())
                screen->tapBegin();
        }, ControlEvent::TouchUpInside);
    }
    view()->insertSubviewBelow(m_tapButton, inputTextView());
}

void ActivityWorkDetailViewController::hideKeyBoard(const Notification& notification)
{
    VorloNoticeBaseViewController::hideKeyBoard(notification);
    // Left in place, the clear button would catch the taps meant for the comments and the header.
    // It is only removed from the view and is kept for the next time.
    if (m_tapButton)
        m_tapButton->removeFromSuperview();
}

void ActivityWorkDetailViewController::emotionSwitchAction(Button& sender)
{
    VorloNoticeBaseViewController::emotionSwitchAction(sender);
    // The tag is read after the base method has handled the switch. The clear button exists only
    // once a keyboard change has created it.
    if (m_tapButton && inputTextView()->emotionBtn()->tag() == 0)
        view()->insertSubviewBelow(m_tapButton, inputTextView());
}

void ActivityWorkDetailViewController::dataComplete(const Json& result, int tag)
{
    // Share answers are recognised by a test on the tag rather than by one value, so they are
    // sorted out before the switch.
    if (ActivityDealService::isShareTag(tag)) {
        shareAnswered(result);
        return;
    }
    switch (tag) {
    case ActivityWorkServoce::workDetailTag:
        if (!hasLeft())
            detailAnswered(result);
        return;
    case ActivityWorkServoce::commentListTag:
        // The answer of a page superseded since counts for nothing.
        if (auto ask = m_pager.askOf(json::member(result, kDetailSentKey)))
            commentPageAnswered(*ask, result);
        return;
    case ActivityWorkServoce::saveCommentTag:
        // Also runs after the page was left, so the user still sees whether the comment went
        // through; commentSent itself then skips the rest.
        commentSent(result);
        return;
    case ActivityDealService::praiseTag:
        markAnswered(result, false);
        return;
    case ActivityDealService::collectTag:
        markAnswered(result, true);
        return;
    default:
        return;
    }
}

void ActivityWorkDetailViewController::dataFailed(const Json& error, int tag)
{
    if (tag == ActivityWorkServoce::commentListTag) {
        auto ask = m_pager.askOf(json::member(error, kDetailSentKey));
        // The failure of a superseded page shows no message and stops no indicator, since a newer
        // request may still be running.
        if (!ask)
            return;
        m_pager.failed(*ask);
    }
    if (tag == ActivityDealService::praiseTag || tag == ActivityDealService::collectTag) {
        // The praise or collect was shown before the answer, so a lost connection has to take it
        // back just as a refusal does.
        WorkMarks::undo(m_workInfo, json::member(json::member(error, kDetailSentKey), "undo"));
        refreshHeader();
    }
    // Shared end of the failures that still count. A comment that failed needs no step of its own,
    // because its text was never cleared.
    showLoadingAnimation(false);
    ToastChannel::show(kNetworkFailure);
    if (table()) {
        table()->footerEndRefreshing();
        table()->headerEndRefreshing();
    }
}

}
