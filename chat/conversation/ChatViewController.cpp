/*
 * Keeps two lists, the conversation's messages and the rows drawn from them; the rows also include
 * time rows, so an index into one does not fit the other. Loading history and adding a message
 * build rows on the work queue, and a completion step then locks a weak pointer to the screen,
 * changes the rows and reloads the table. Client callbacks look up their row by message id when
 * they run, because rows move. viewDidLoad creates the table and starts the first load, and many
 * steps use the table without a check, so they rely on it having run.
 */
#include "chat/conversation/ChatViewController.h"

#include "chat/ChatStrings.h"
#include "chat/conversation/ChatSenderExtension.h"
#include "chat/conversation/ChatSendHelper.h"
#include "chat/conversation/IMAlertView.h"
#include "chat/conversation/rows/IMChatBaseBubbleView.h"
#include "chat/conversation/rows/IMChatTimeCell.h"
#include "chat/conversation/rows/IMChatViewCell.h"
#include "chat/conversation/MessageModelManager.h"
#include "chat/conversation/MessageReadManager.h"
#include "chat/DateCategory.h"
#include "chat/ViewControllerHUD.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/media/Image.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"


namespace vorlo {

namespace {

// shouldAckMessage treats these kinds apart: being loaded into the chat does not yet count as
// having been read.
bool isMediaKind(ImBodyKind kind)
{
    return kind == ImBodyKind::Image || kind == ImBodyKind::Video || kind == ImBodyKind::Voice;
}

// Null for a time row. The pointer aims into the row itself, so it must not be used after
// m_dataSource has changed.
const std::shared_ptr<MessageModel>* modelOf(const ChatViewController::Row& row)
{
    return std::get_if<std::shared_ptr<MessageModel>>(&row);
}

}

// The single worker runs jobs one at a time, so rows are built in the order they were queued.
// Delegates are registered in viewDidLoad and not here, because shared_from_this needs an owning
// shared_ptr, which does not exist during construction.
ChatViewController::ChatViewController(std::string chatter, bool isGroup)
    : m_chatter(std::move(chatter))
    , m_isChatGroup(isGroup)
    , m_messageQueue(std::make_unique<WorkerPool>(1))
    , m_messageReadManager(MessageReadManager::defaultManager())
{
    // The result may be null; later uses of m_conversation check for that.
    m_conversation = ImClient::shared()->conversationForChatter(m_chatter,
        isGroup ? ImConversationType::GroupChat : ImConversationType::Chat);
    if (m_conversation)
        m_conversation->markAllMessagesAsRead(true);
    setHidesBottomBarWhenPushed(true);
}

std::shared_ptr<ChatViewController> ChatViewController::make(const std::string& chatter, bool isGroup)
{
    return std::make_shared<ChatViewController>(chatter, isGroup);
}

ChatViewController::~ChatViewController()
{
    // Queued work holds the screen weakly; finish it before the members it reads go.
    m_messageQueue.reset();
    // Table and tool bar are null if viewDidLoad never ran. Both are shared objects, so their
    // links back to the screen are cut in case another holder keeps them alive.
    if (m_tableView) {
        m_tableView->setDataSource({});
        m_tableView->setDelegate({});
    }
    if (m_chatToolBar)
        m_chatToolBar->setDelegate({});
    m_imToken.reset();
    m_becomeActiveObserver.reset();
    // Releasing the screen stops its voice.
    if (m_isPlayingAudio) {
        ImClient::shared()->stopPlayingAudio();
        m_messageReadManager->stopMessageAudioModel();
    }
}

// Jobs and callbacks hold this instead of a strong pointer, so they do not keep a closed screen
// alive. The screen must be owned by a shared_ptr, as make ensures; otherwise shared_from_this
// throws.
std::weak_ptr<ChatViewController> ChatViewController::weakSelf()
{
    return std::static_pointer_cast<ChatViewController>(shared_from_this());
}

Json ChatViewController::userExtraData() const
{
    return chatSenderExtension(m_chaterNickName, m_chaterImageUrl);
}

// --- Building ---

void ChatViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(m_chaterNickName);
    auto weak = weakSelf();
    m_becomeActiveObserver = NotificationCenter::defaultCenter().addObserver(Application::DidBecomeActiveNotification,
        [weak](const Notification&) {
            if (auto self = weak.lock())
                self->reloadData();
        });
    view()->setBackgroundColor(Color::rgb(239, 239, 244));

    auto im = ImClient::shared();
    // The old registration is dropped first: with the assignment alone, the new one would be made
    // while the old still stood.
    m_imToken.reset();
    m_imToken = im->addDelegate(as<ImClientDelegate>());
    m_isScrollToBottom = true;

    Rect bounds = view()->bounds();
    double barHeight = ChatMessageToolBar::defaultHeight();
    // Table and bar share the height. In a view 600 high with a bar of 50, the table takes 0 to
    // 550 and the bar 550 to 600.
    m_tableView = std::make_shared<TableView>(Rect { 0, 0, bounds.width(), bounds.height() - barHeight });
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setBackgroundColor(Color::rgb(248, 248, 248));
    m_tableView->setTableFooterView(std::make_shared<View>());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(as<TableViewDataSource>());
    m_tableView->setDelegate(as<TableViewDelegate>());
    // The time date is reset because the load rebuilds the rows from the first message on, and
    // that one should get a time row. The load is only queued here, so the header closes before
    // the older messages are in.
    m_tableView->addHeader([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_rowBuilder->resetChatTagDate();
        self->loadMoreMessages();
        self->m_tableView->headerEndRefreshing();
    });
    auto press = std::make_shared<LongPressGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->handleLongPress(recognizer);
    });
    press->setMinimumPressDuration(0.5);
    m_tableView->addGestureRecognizer(press);
    view()->addSubview(m_tableView);

    m_chatToolBar = std::make_shared<ChatMessageToolBar>(Rect { 0, bounds.height() - barHeight, bounds.width(), barHeight });
    m_chatToolBar->setAutoresizingMask(Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleRightMargin);
    m_chatToolBar->setDelegate(as<ChatMessageToolBarDelegate>());
    auto more = std::make_shared<ChatBarMoreView>(Rect { 0, 46, bounds.width(), 80 },
        m_isChatGroup ? ChatBarMoreView::ChatGroup : ChatBarMoreView::ChatOneToOne);
    more->setBackgroundColor(Color::rgb(240, 242, 247));
    more->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    more->setDelegate(as<ChatBarMoreViewDelegate>());
    m_chatToolBar->setMoreView(more);
    view()->addSubview(m_chatToolBar);

    view()->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->keyBoardHidden();
    }));

    if (auto clear = rightBtn()) {
        clear->setImage(Image::imageNamed("delete"), ControlState::Normal);
        clear->addTarget([weak](Control&) {
            if (auto self = weak.lock())
                self->removeAllMessages();
        }, ControlEvent::TouchUpInside);
    }

    // The load's completion step uses m_tableView without a check, so it is started only after the
    // table exists.
    loadMoreMessages();
}

void ChatViewController::removeAllMessages()
{
    if (m_dataSource.empty()) {
        showHint(chatString("message.noMessage"));
        return;
    }
    auto weak = weakSelf();
    IMAlertView::showAlertWithTitle(chatString("prompt"), chatString("sureToDelete"),
        [weak](int index, IMAlertView&) {
            // Index 1 is "ok", the first button after "cancel"; any other index leaves the
            // conversation as it was.
            auto self = weak.lock();
            if (!self || index != 1)
                return;
            if (self->m_conversation)
                self->m_conversation->removeAllMessages();
            // Emptying m_messages also takes the next history load back to a single page, because
            // loadHistory counts from its size. With the time date reset as well, the next message
            // gets a time row.
            self->m_messages.clear();
            self->m_rowBuilder->resetChatTagDate();
            self->m_dataSource.clear();
            self->m_tableView->reloadData();
        },
        chatString("cancel"), { chatString("ok") });
}

void ChatViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // A false flag holds back one scroll only: this appearance keeps the reading position, and the
    // flag is true again for the next.
    if (m_isScrollToBottom)
        scrollViewToBottom(false);
    else
        m_isScrollToBottom = true;
}

void ChatViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // The constructor marked what was there on opening; this covers what came in while the chat
    // was open.
    if (m_conversation)
        m_conversation->markAllMessagesAsRead(true);
    ImClient::shared()->disableProximitySensor();
}

void ChatViewController::keyBoardHidden()
{
    if (m_chatToolBar)
        m_chatToolBar->endEditing(true);
}

// --- History and rows ---

void ChatViewController::loadMoreMessages()
{
    loadHistory({});
}

// Asks for everything shown so far plus one page, and replaces messages and rows as a whole: with
// 20 messages held it asks for 40. `then` runs after the rows are in place, also when nothing was
// found, but not when the screen has gone.
void ChatViewController::loadHistory(std::function<void()> then)
{
    auto weak = weakSelf();
    auto conversation = m_conversation;
    int count = static_cast<int>(m_messages.size()) + kPageSize;
    // Milliseconds since 1970, plus one so that a message stamped with the current millisecond
    // still lies below the limit. A clock at 1700000000.5 seconds gives 1700000000501.
    std::int64_t before = static_cast<std::int64_t>(Clock::current().secondsSince1970() * 1000.0) + 1;
    struct Loaded {
        std::vector<std::shared_ptr<ImMessage>> messages;
        std::vector<Row> rows;
    };
    // The job fills this on the worker and the completion step reads it afterwards, so the two
    // share it without a lock.
    auto loaded = std::make_shared<Loaded>();
    // The job captures the builder, the conversation and plain values, never the screen, so it
    // touches no member that the main loop may be changing.
    m_messageQueue->submit([builder = m_rowBuilder, conversation, count, before, loaded] {
        if (!conversation)
            return;
        loaded->messages = conversation->loadMessages(count, before);
        if (!loaded->messages.empty())
            loaded->rows = builder->formatMessages(loaded->messages);
    }, [weak, loaded, then = std::move(then)] {
        auto self = weak.lock();
        if (!self)
            return;
        // An empty result, whether from a null conversation or an empty history, leaves the
        // present messages and rows alone.
        if (!loaded->messages.empty()) {
            self->m_messages = loaded->messages;
            // Must be read before the rows are replaced, as the difference tells how many were
            // added.
            std::size_t oldCount = self->m_dataSource.size();
            self->m_dataSource = std::move(loaded->rows);
            self->m_tableView->reloadData();
            std::size_t newCount = self->m_dataSource.size();
            if (newCount > oldCount) {
                // Older rows come in at the top and push the former first row down by the
                // difference. Going from 21 rows to 42, that row is now at 21 and top is 20, so
                // the last added row sits at the upper edge with the old ones below it. On a first
                // load, from 0 to 21, top is 20, the newest row.
                int top = static_cast<int>(newCount - oldCount) - 1;
                self->m_tableView->scrollToRowAtIndexPath({ 0, top }, TableViewScrollPosition::Top, false);
            }
            // Receipts for all loaded rows are gathered and sent as one job.
            std::vector<std::shared_ptr<ImMessage>> acks;
            for (const auto& row : self->m_dataSource) {
                if (const auto* model = modelOf(row)) {
                    self->downloadMessageAttachments(*model);
                    if ((*model)->message && self->shouldAckMessage(*(*model)->message, false))
                        acks.push_back((*model)->message);
                }
            }
            self->sendHasReadResponseForMessages(std::move(acks));
        }
        if (then)
            then();
    });
}

// Rebuilds every row from m_messages on the calling thread, without the queue. Without the reset,
// the first message would be measured against the last time row placed and might get none. The
// table can still be null here, so it is checked.
void ChatViewController::reloadData()
{
    m_rowBuilder->resetChatTagDate();
    m_dataSource = m_rowBuilder->formatMessages(m_messages);
    if (m_tableView)
        m_tableView->reloadData();
}

// Null is accepted, so the result of a picture that could not be sent can be passed straight in.
// The message joins m_messages at once but its rows only after the job, so a history load started
// in between already counts it.
void ChatViewController::addMessage(const std::shared_ptr<ImMessage>& message)
{
    if (!message)
        return;
    m_messages.push_back(message);
    auto weak = weakSelf();
    auto rows = std::make_shared<std::vector<Row>>();
    m_messageQueue->submit([builder = m_rowBuilder, message, rows] { *rows = builder->formatMessage(message); }, [weak, rows] {
        auto self = weak.lock();
        if (!self || rows->empty())
            return;
        // Either the message's row alone or a time row followed by it.
        self->m_dataSource.insert(self->m_dataSource.end(), rows->begin(), rows->end());
        self->m_tableView->reloadData();
        // A message that arrives while the chat is open fetches its voice or thumbnail as a
        // loaded one does, so that it can be played or shown.
        for (const auto& row : *rows) {
            if (const auto* model = modelOf(row); model && (*model)->message && (*model)->message->isIncoming)
                self->downloadMessageAttachments(*model);
        }
        // The rows are known not to be empty here, so the last index is valid, and it is the
        // message's own row.
        self->m_tableView->scrollToRowAtIndexPath({ 0, static_cast<int>(self->m_dataSource.size()) - 1 },
            TableViewScrollPosition::Bottom, true);
    });
}

// Time rows are passed over, so a returned index always names a message row and callers may use
// modelOf on it without a null check. The index holds only until the rows change, so look it up
// right before use.
std::optional<std::size_t> ChatViewController::rowOfMessageId(const std::string& messageId) const
{
    for (std::size_t i = 0; i < m_dataSource.size(); ++i) {
        const auto* model = modelOf(m_dataSource[i]);
        if (model && (*model)->messageId() == messageId)
            return i;
    }
    return std::nullopt;
}

// Remakes the model of a single row without the row builder, so time rows and the last time date
// are untouched. A message of another conversation is ignored.
void ChatViewController::reloadTableViewDataWithMessage(const std::shared_ptr<ImMessage>& message)
{
    if (!message || message->conversationChatter != m_chatter)
        return;
    auto weak = weakSelf();
    auto model = std::make_shared<std::shared_ptr<MessageModel>>();
    m_messageQueue->submit([message, model] { *model = MessageModelManager::modelWithMessage(message); },
        [weak, message, model] {
            auto self = weak.lock();
            if (!self)
                return;
            // Looked up now and not when the job was queued, since rows may have moved or been
            // deleted while it waited.
            auto row = self->rowOfMessageId(message->messageId);
            if (!row)
                return;
            self->m_dataSource[*row] = *model;
            self->m_tableView->reloadRowsAtIndexPaths({ { 0, static_cast<int>(*row) } }, TableViewRowAnimation::None);
        });
}

// Pictures and videos fetch only their thumbnail here, voices the whole recording. Content already
// downloaded is not asked for again.
void ChatViewController::downloadMessageAttachments(const std::shared_ptr<MessageModel>& model)
{
    if (!model || !model->message || !model->messageBody)
        return;
    const ImMessageBody& body = *model->messageBody;
    auto im = ImClient::shared();
    auto weak = weakSelf();
    if (body.kind == ImBodyKind::Image || body.kind == ImBodyKind::Video) {
        if (body.thumbnailDownloadStatus != ImDownloadStatus::Downloaded) {
            im->fetchThumbnail(model->message, ScreenScope::bind(this, [weak](const std::shared_ptr<ImMessage>& message, const std::optional<ImError>& error) {
                auto self = weak.lock();
                if (!self)
                    return;
                // A failure shows a hint and leaves the row as it is; a success remakes the row's
                // model with the thumbnail in place.
                if (error)
                    showHint(chatString("message.thumImageFail"));
                else
                    self->reloadTableViewDataWithMessage(message);
            }));
        }
    } else if (body.kind == ImBodyKind::Voice && body.attachmentDownloadStatus != ImDownloadStatus::Downloaded) {
        // No handler is passed; the arrival of the recording is taken up in
        // didChangeAttachmentStatus.
        im->fetchAttachment(model->message, nullptr);
    }
}

// Decides whether a read receipt is due: not in a group, not for the user's own message, not
// twice. For pictures, videos and voices the caller's `read` decides, so an incoming voice gives
// false when merely loaded and true once played. Other kinds, and a message without a body, are
// due at once.
bool ChatViewController::shouldAckMessage(const ImMessage& message, bool read) const
{
    if (message.isGroup || message.conversationType == ImConversationType::GroupChat || message.isReadAcked)
        return false;
    if (message.from == ImClient::shared()->currentUsername())
        return false;
    const ImMessageBody* body = message.firstBody();
    if (body && isMediaKind(body->kind))
        return read;
    return true;
}

void ChatViewController::sendHasReadResponseForMessages(std::vector<std::shared_ptr<ImMessage>> messages)
{
    // A chat that has been left reads nothing: the peer is not told that its messages were read.
    if (messages.empty() || ScreenScope::isLeft())
        return;
    // The job owns the list and does not refer to the screen; it runs after the jobs queued before
    // it.
    m_messageQueue->submit([messages = std::move(messages)] {
        auto im = ImClient::shared();
        for (const auto& message : messages)
            im->sendReadAck(message);
    });
}

void ChatViewController::scrollViewToBottom(bool animated)
{
    if (!m_tableView)
        return;
    // Lays out first so that contentSize covers rows that were just reloaded; the offset would
    // otherwise come from the old height.
    m_tableView->layoutIfNeeded();
    double content = m_tableView->contentSize().height;
    double height = m_tableView->bounds().height();
    // Content 900 high in a table of 500 is moved to offset 400. Content that fits is left alone,
    // since its offset would be negative.
    if (content > height)
        m_tableView->setContentOffset({ 0, content - height }, animated);
}

// --- Table ---

int ChatViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(m_dataSource.size());
}

std::shared_ptr<TableViewCell> ChatViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // at() throws if the table asks for a row that m_dataSource does not have, instead of reading
    // past its end.
    const Row& row = m_dataSource.at(static_cast<std::size_t>(indexPath.row));
    if (const auto* text = std::get_if<std::string>(&row)) {
        auto cell = tableView.dequeueReusableCellWithIdentifier("MessageCellTime");
        if (!cell)
            cell = std::make_shared<IMChatTimeCell>(TableViewCellStyle::Default, "MessageCellTime");
        cell->textLabel()->setText(*text);
        return cell;
    }
    // A row is one of two kinds and time rows have returned above, so modelOf cannot give null
    // here.
    const auto& model = *modelOf(row);
    std::string identifier = IMChatViewCell::cellIdentifierForMessageModel(*model);
    // The cast gives null both when there is no cell to reuse and when it is of another type;
    // either way a new one is made.
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = std::make_shared<IMChatViewCell>(model, identifier);
    // Needed for a reused cell, which still holds the message it showed before.
    cell->setMessageModel(model);
    // The user's own rows take the avatar of the session record, the others the one set by the
    // opener of the chat. An empty path stays empty and is not passed through getImgUrl.
    std::string path = model->isSender ? UserInfo::sharedUserInfo()->logoUrl() : m_chaterImageUrl;
    cell->headImageView()->setImageWithURL(path.empty() ? std::string {} : UserInfo::getImgUrl(path),
        Image::imageNamed("user-logo"));
    return cell;
}

// Must tell the two row kinds apart as cellForRowAtIndexPath does, or cells and heights would not
// match.
std::optional<double> ChatViewController::heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const Row& row = m_dataSource.at(static_cast<std::size_t>(indexPath.row));
    if (const auto* model = modelOf(row))
        return IMChatViewCell::tableView(&tableView, indexPath, **model);
    return kTimeRowHeight;
}

// --- Tool bar and panels ---

void ChatViewController::inputTextViewWillBeginEditing(MessageTextView&)
{
    EditMenu::shared().hide();
}

// --- Edit menu ---

void ChatViewController::handleLongPress(GestureRecognizer& recognizer)
{
    // The recognizer reports several states during one press; acting on the first alone opens the
    // menu once.
    if (recognizer.state() != GestureState::Began || m_dataSource.empty())
        return;
    auto path = m_tableView->indexPathForRowAtPoint(recognizer.locationInView(m_tableView.get()));
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= m_dataSource.size())
        return;
    const auto* model = modelOf(m_dataSource[static_cast<std::size_t>(path->row)]);
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(m_tableView->cellForRowAtIndexPath(*path));
    // Turns away time rows, which have no model, and rows without a message cell or a placed
    // bubble to point at.
    if (!model || !cell || !cell->bubbleView() || !cell->bubbleView()->superview())
        return;
    cell->becomeFirstResponder();
    m_longPressIndexPath = *path;
    m_longPressMessageId = (*model)->messageId();
    auto weak = weakSelf();
    std::vector<EditMenu::Item> items;
    if ((*model)->type == static_cast<std::int64_t>(ImBodyKind::Text)) {
        items.push_back({ chatString("copy"), [weak] {
                             if (auto self = weak.lock())
                                 self->copyMenuAction();
                         } });
    }
    items.push_back({ chatString("delete"), [weak] {
                         if (auto self = weak.lock())
                             self->deleteMenuAction();
                     } });
    const auto& bubble = cell->bubbleView();
    // A frame is given in the coordinates of the superview, so the two are passed together.
    EditMenu::shared().show(bubble->superview(), bubble->frame(), std::move(items));
}

// Both fields are cleared before the search, so a second menu action finds nothing. An empty id
// counts as none, because it could match some other message that has no id yet.
std::optional<std::size_t> ChatViewController::takeLongPressRow()
{
    m_longPressIndexPath.reset();
    const auto pressed = std::exchange(m_longPressMessageId, std::nullopt);
    return pressed && !pressed->empty() ? rowOfMessageId(*pressed) : std::nullopt;
}

void ChatViewController::copyMenuAction()
{
    if (auto row = takeLongPressRow())
        Pasteboard::general().setString((*modelOf(m_dataSource[*row]))->content);
}

void ChatViewController::deleteMenuAction()
{
    const auto found = takeLongPressRow();
    if (!found)
        return;
    const std::size_t row = *found;
    const auto* model = modelOf(m_dataSource[row]);
    // The row is found again by id, so the right message goes even if new rows came in while the
    // menu was open.
    if (auto message = (*model)->message) {
        if (m_conversation)
            m_conversation->removeMessage(message);
        // The comparison is by pointer and takes out this very object. Left in the list, the
        // message would come back at the next reloadData.
        std::erase(m_messages, message);
    }
    // A time row left with no message under it goes too.
    std::vector<IndexPath> gone { IndexPath::forRow(static_cast<int>(row), 0) };
    // Both neighbours are tested before the erase shifts the indexes. With rows time, A, time, B,
    // deleting A at 1 also takes the time row at 0; with time, A, B only row 1 goes, as B still
    // needs the time. The end of the list counts as nothing below.
    bool timeAbove = row > 0 && std::holds_alternative<std::string>(m_dataSource[row - 1]);
    bool nothingBelow = row + 1 >= m_dataSource.size() || std::holds_alternative<std::string>(m_dataSource[row + 1]);
    m_dataSource.erase(m_dataSource.begin() + static_cast<std::ptrdiff_t>(row));
    if (timeAbove && nothingBelow) {
        // The message row was erased first, so row - 1 still names the time row above it.
        m_dataSource.erase(m_dataSource.begin() + static_cast<std::ptrdiff_t>(row - 1));
        gone.insert(gone.begin(), IndexPath::forRow(static_cast<int>(row - 1), 0));
    }
    // The paths in `gone` are positions from before the deletion, while m_dataSource is already
    // shortened when the table is told.
    m_tableView->beginUpdates();
    m_tableView->deleteRowsAtIndexPaths(gone, TableViewRowAnimation::Fade);
    m_tableView->endUpdates();
}

// The table keeps its top at 0 and gives up height at the bottom: a view 600 high with toHeight
// 250 leaves it 350. The scroll afterwards brings the newest row back above the input area.
void ChatViewController::didChangeFrameToHeight(double toHeight)
{
    auto weak = weakSelf();
    View::animate(0.3, [weak, toHeight] {
        auto self = weak.lock();
        if (!self)
            return;
        Rect table = self->m_tableView->frame();
        self->m_tableView->setFrame({ table.x(), 0, table.width(), self->view()->frame().height() - toHeight });
    });
    scrollViewToBottom(false);
}

void ChatViewController::didSendText(const std::string& text)
{
    if (text.empty())
        return;
    // The row is added without waiting for delivery; the state follows through didSendMessage or
    // didReceiveServerAnswer.
    addMessage(ChatSendHelper::sendTextMessageWithString(text, m_chatter, m_isChatGroup, false, userExtraData()));
}

void ChatViewController::presentPicker(PickerSourceType source)
{
    keyBoardHidden();
    // One picker is made on first use and kept for both sources, so the source type has to be set
    // each time.
    if (!m_imagePicker) {
        m_imagePicker = std::make_shared<CameraPicker>();
        m_imagePicker->setDelegate(as<CameraPickerDelegate>());
    }
    m_imagePicker->setSourceType(source);
    m_imagePicker->setMediaTypes({ kMediaTypeImage });
    m_imagePicker->present();
}

void ChatViewController::moreViewPhotoAction(ChatBarMoreView&)
{
    presentPicker(PickerSourceType::PhotoLibrary);
}

void ChatViewController::moreViewTakePicAction(ChatBarMoreView&)
{
    presentPicker(PickerSourceType::Camera);
}

void ChatViewController::didFinishPicking(CameraPicker& picker, const PickerMediaInfo& info)
{
    // Dismissed before the checks, so that a pick that cannot be used closes the picker too.
    picker.dismiss();
    if (info.mediaType != kMediaTypeImage || !info.originalImage)
        return;
    addMessage(ChatSendHelper::sendImageMessageWithImage(info.originalImage, m_chatter, m_isChatGroup, false, userExtraData()));
}

void ChatViewController::didCancel(CameraPicker& picker)
{
    picker.dismiss();
}

void ChatViewController::sendLocationLatitude(double latitude, double longitude, const std::string& address)
{
    addMessage(ChatSendHelper::sendLocationLatitude(latitude, longitude, address, m_chatter, m_isChatGroup, false, Json()));
}


// --- Messaging client ---

void ChatViewController::didSendMessage(const std::shared_ptr<ImMessage>& message, const std::optional<ImError>&)
{
    if (!message)
        return;
    // A message that has no row here, such as one of another conversation, ends at this search.
    auto row = rowOfMessageId(message->messageId);
    if (!row)
        return;
    (*modelOf(m_dataSource[*row]))->message->deliveryState = message->deliveryState;
    m_tableView->reloadData();
}

void ChatViewController::didReceiveReadReceipt(const ImReadReceipt& receipt)
{
    auto row = rowOfMessageId(receipt.messageId);
    if (!row)
        return;
    (*modelOf(m_dataSource[*row]))->message->isReadAcked = true;
    m_tableView->reloadData();
}

void ChatViewController::didReceiveServerAnswer(const std::string& messageId, const std::string& chatter,
    const std::optional<ImError>& error)
{
    // Only failures are handled: an answer without an error changes nothing.
    if (!error || chatter != m_chatter)
        return;
    auto row = rowOfMessageId(messageId);
    if (!row)
        return;
    auto message = (*modelOf(m_dataSource[*row]))->message;
    // Set before the model is remade, since the model is built from the message as it stands then.
    message->deliveryState = ImDeliveryState::Failed;
    m_dataSource[*row] = MessageModelManager::modelWithMessage(message);
    m_tableView->reloadRowsAtIndexPaths({ { 0, static_cast<int>(*row) } }, TableViewRowAnimation::None);
}

// A picture or video row is remade when its thumbnail is there, a voice row when its recording is;
// other changes and errors leave the row alone. The conversation is checked in
// reloadTableViewDataWithMessage.
void ChatViewController::didChangeAttachmentStatus(const std::shared_ptr<ImMessage>& message, const std::optional<ImError>& error)
{
    if (error || !message || !message->firstBody())
        return;
    const ImMessageBody& body = *message->firstBody();
    bool thumbnailArrived = (body.kind == ImBodyKind::Image || body.kind == ImBodyKind::Video)
        && body.thumbnailDownloadStatus == ImDownloadStatus::Downloaded;
    bool voiceArrived = body.kind == ImBodyKind::Voice && body.attachmentDownloadStatus == ImDownloadStatus::Downloaded;
    if (thumbnailArrived || voiceArrived)
        reloadTableViewDataWithMessage(message);
}

void ChatViewController::didReceiveMessage(const std::shared_ptr<ImMessage>& message)
{
    if (!message || message->conversationChatter != m_chatter)
        return;
    // The row job is queued before the receipt, and the single worker keeps that order.
    addMessage(message);
    if (shouldAckMessage(*message, false))
        sendHasReadResponseForMessages({ message });
}

void ChatViewController::didReceiveCmdMessage(const std::shared_ptr<ImMessage>& message)
{
    // A command message gives a hint and no row.
    if (message && message->conversationChatter == m_chatter)
        showHint(chatString("receiveCmd"));
}

// The scroll is handed over as the load's last step; called right after loadHistory it would act
// on the old rows. It also overrides the position that the load itself chooses.
void ChatViewController::reloadHistoryThenScroll()
{
    auto weak = weakSelf();
    loadHistory([weak] {
        if (auto self = weak.lock())
            self->scrollViewToBottom(false);
    });
}

// The messages passed in are not appended; the history is loaded anew, so message rows and time
// rows are built together.
void ChatViewController::didReceiveOfflineMessages(const std::vector<std::shared_ptr<ImMessage>>&)
{
    reloadHistoryThenScroll();
}

void ChatViewController::didFinishReceivingOfflineMessages()
{
    reloadHistoryThenScroll();
}

}
