#include "chat/list/ChatListViewController.h"

#include "chat/ChatStrings.h"
#include "chat/conversation/ChatViewController.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/DateCategory.h"
#include "chat/list/ChatListCell.h"
#include "chat/ViewControllerHUD.h"
#include "core/requests/AccountRequest.h"
#include "core/requests/ApplyAttendMode.h"
#include "core/requests/applyAttendService.h"
#include "core/shell/AppSeams.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/RecordChanges.h"
#include "core/network/SendLedger.h"
#include "core/requests/BrowserPhoto.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/media/Image.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/cells/AddApplyTableViewCell.h"
#include "widgets/cells/ListEmptyView.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorlo {

namespace {

constexpr const char* kChatListLog = "ChatListViewController";
constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
constexpr double kTabHeight = 50;

std::string extText(const ImMessage& message, const char* key)
{
    return json::text(json::member(message.ext, key));
}

// The parent's row texts: the name and, when the state is known, the detail.
std::pair<std::string, std::optional<std::string>> ownApplicationTexts(const ApplyAttendMode& record)
{
    if (!record.isApplication())
        return { "离园消息", "您已从" + record.school_name + "离园，加入了虚拟园" };
    switch (record.is_pass) {
    case ApplyAttendMode::pending:
        return { "入园申请", "您申请加入" + record.school_name + "未被处理" };
    case ApplyAttendMode::accepted:
        return { "入园申请", "您申请加入" + record.school_name + "已通过审核" };
    case ApplyAttendMode::rejected:
        return { "入园申请", "您申请加入" + record.school_name + "已被拒绝" };
    default:
        return { "入园申请", std::nullopt };
    }
}

}

std::shared_ptr<ChatListViewController> ChatListViewController::create()
{
    return std::make_shared<ChatListViewController>();
}

ChatListViewController::ChatListViewController()
{
    setHidesBottomBarWhenPushed(true);
}

ChatListViewController::~ChatListViewController()
{
    if (m_tableView) {
        m_tableView->setDataSource({});
        m_tableView->setDelegate({});
    }
    m_imToken.reset();
}

std::weak_ptr<ChatListViewController> ChatListViewController::weakSelf()
{
    return std::static_pointer_cast<ChatListViewController>(shared_from_this());
}

bool ChatListViewController::isTeacher() const
{
    return json::intValue(UserInfo::sharedUserInfo()->userType) != 0;
}

bool ChatListViewController::isRightsTeacher() const
{
    return isTeacher() && !UserInfo::sharedUserInfo()->isVirtualSchoolAccount;
}

// --- Screen ---

void ChatListViewController::viewDidLoad()
{
    IMBaseViewController::viewDidLoad();
    auto weak = weakSelf();
    m_decisionsWatch = SendLedger::shared().observe([weak](const std::string& key, const Json& answer) {
        auto self = weak.lock();
        if (!self)
            return;
        if (key.starts_with("applyDecision:"))
            self->decisionEnded(answer);
        else
            self->ownApplicationSendEnded(key, answer);
    });
    m_applicationChanges = RecordChanges::shared().hear(RecordChanges::kApplication, weak, &ChatListViewController::applicationChanged);
    removeEmptyConversationsFromDB();
    titleLabel()->setText("我的消息");
    m_hasParentApply = false;
    m_tabIdengtify = ConversationTab;
    view()->setBackgroundColor(Color::rgb(229, 229, 229));

    const Rect bounds = view()->bounds();
    const bool teacher = isTeacher();
    m_tableView = std::make_shared<TableView>(teacher ? Rect { 0, kTabHeight, bounds.width(), bounds.height() - kTabHeight } : bounds);
    m_tableView->setBackgroundColor(Color::whiteColor());
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    m_tableView->setTableFooterView(std::make_shared<View>());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->registerClass([](const std::string& id) { return std::make_shared<ChatListCell>(id); }, "chatListCell");
    m_tableView->setDataSource(as<TableViewDataSource>());
    m_tableView->setDelegate(as<TableViewDelegate>());
    m_tableView->addHeader([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        if (self->m_tabIdengtify == ConversationTab)
            self->refreshDataSource();
        self->m_tableView->headerEndRefreshing();
    });
    if (teacher) {
        m_tableView->addFooter([weak] {
            if (auto self = weak.lock())
                self->queryInfo();
        });
    }
    m_tableView->setBackgroundColor(Color::rgb(230, 230, 230));
    view()->addSubview(m_tableView);

    if (isRightsTeacher()) {
        m_applyattendservice = std::make_shared<applyAttendService>(as<BaseServiceDelegate>());
        m_applyattendservice->applyInfoTeacherRights(json::description(UserInfo::sharedUserInfo()->userId));
        return;
    }
    InitData();
}

void ChatListViewController::viewWillAppear(bool animated)
{
    IMBaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    if (m_tabIdengtify == ConversationTab) {
        refreshDataSource();
        registerNotifications();
    }
}

void ChatListViewController::viewWillDisappear(bool animated)
{
    IMBaseViewController::viewWillDisappear(animated);
    unregisterNotifications();
}

void ChatListViewController::registerNotifications()
{
    unregisterNotifications();
    m_imToken = ImClient::shared()->addDelegate(as<ImClientDelegate>());
}

void ChatListViewController::unregisterNotifications()
{
    m_imToken.reset();
}

// --- Conversations ---

void ChatListViewController::removeEmptyConversationsFromDB()
{
    auto im = ImClient::shared();
    if (im->conversations().empty())
        im->loadAllConversationsFromDatabase();
    std::vector<std::string> empty;
    for (const auto& conversation : im->conversations()) {
        if (conversation && !conversation->latestMessage())
            empty.push_back(conversation->chatter());
    }
    if (!empty.empty())
        im->removeConversationsByChatters(empty, true);
}

std::vector<ChatListViewController::Row> ChatListViewController::loadDataSource()
{
    auto im = ImClient::shared();
    std::vector<std::shared_ptr<ImConversation>> conversations = im->conversations();
    if (conversations.empty())
        conversations = im->loadAllConversationsFromDatabase();
    std::erase(conversations, nullptr);
    auto timeOf = [](const std::shared_ptr<ImConversation>& conversation) {
        auto latest = conversation->latestMessage();
        return latest ? latest->timestamp : 0;
    };
    std::stable_sort(conversations.begin(), conversations.end(),
        [&](const auto& a, const auto& b) { return timeOf(a) > timeOf(b); });
    std::vector<Row> rows(conversations.begin(), conversations.end());
    if (m_hasParentApply && m_applySysAttendModelData)
        rows.insert(rows.begin(), m_applySysAttendModelData);
    return rows;
}

void ChatListViewController::refreshDataSource()
{
    m_tabIdengtify = ConversationTab;
    // The conversations come back under the button that names them.
    if (m_bt1)
        setTabBackgrounds(ConversationTab);
    m_dataSource = loadDataSource();
    if (m_tableView)
        m_tableView->reloadData();
    hideHud(*this);
}

std::string ChatListViewController::lastMessageTimeByConversation(const ImConversation& conversation)
{
    auto latest = conversation.latestMessage();
    return latest ? DateCategory::formattedTimeFromTimeInterval(latest->timestamp) : std::string {};
}

int ChatListViewController::unreadMessageCountByConversation(const ImConversation& conversation)
{
    return conversation.unreadMessagesCount();
}

std::string ChatListViewController::subTitleMessageByConversation(const ImConversation& conversation)
{
    auto latest = conversation.latestMessage();
    if (!latest || latest->bodies.empty())
        return {};
    const ImMessageBody& body = latest->bodies.back();
    switch (body.kind) {
    case ImBodyKind::Text:
        return ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body.text);
    case ImBodyKind::Image:
        return chatString("message.image1");
    case ImBodyKind::Video:
        return chatString("message.vidio1");
    case ImBodyKind::Location:
        return chatString("message.location1");
    case ImBodyKind::Voice:
        return chatString("message.voice1");
    default:
        return {};
    }
}

void ChatListViewController::didReceiveOfflineMessages(const std::vector<std::shared_ptr<ImMessage>>&)
{
    refreshDataSource();
}

void ChatListViewController::didFinishReceivingOfflineMessages()
{
    Log::info(kChatListLog, chatString("message.endReceiveOffine"));
    refreshDataSource();
}

// --- Applications ---

void ChatListViewController::InitData()
{
    if (!m_applyattendservice)
        m_applyattendservice = std::make_shared<applyAttendService>(as<BaseServiceDelegate>());
    if (isRightsTeacher()) {
        // The applications shown stay until the first page replaces them.
        requestApplications(m_applyPager.refresh());
    } else if (UserInfo::sharedUserInfo()->isVirtualSchoolAccount) {
        requestParentApplication();
    }
}

void ChatListViewController::requestApplications(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    m_applyattendservice->setParam(ask.carried());
    m_applyattendservice->queryApplyInfo(AccountRequest::deviceDigest(), user->account, json::integerValue(user->userId), ask.page);
}

void ChatListViewController::requestParentApplication()
{
    auto user = UserInfo::sharedUserInfo();
    m_applyattendservice->getParentApplyInfo(user->account, json::description(user->userId));
}

void ChatListViewController::queryInfo()
{
    if (!m_applyattendservice)
        return;
    // A page under way is not asked twice.
    if (auto ask = m_applyPager.loadMore())
        requestApplications(*ask);
    else
        m_tableView->footerEndRefreshing();
}

void ChatListViewController::addTabView()
{
    const double half = Screen::main().size().width / 2;
    auto weak = weakSelf();
    auto makeTab = [&](const char* title, int tag, double x) {
        auto button = std::make_shared<Button>(ButtonType::Custom);
        button->setFrame({ x, 0, half, kTabHeight });
        button->setTitle(title, ControlState::Normal);
        button->setTitleColor(Color::black(), ControlState::Normal);
        button->titleLabel()->setFont(Font::systemFont(15));
        button->setTag(tag);
        button->addTarget([weak](Control& control) {
            if (auto self = weak.lock())
                self->titleClick(static_cast<Button&>(control));
        }, ControlEvent::TouchUpInside);
        view()->addSubview(button);
        return button;
    };
    m_bt1 = makeTab("最新消息", ConversationTab, 0);
    m_bt2 = makeTab("入园申请", ApplicationTab, half);
    setTabBackgrounds(ConversationTab);
    m_tabIdengtify = ConversationTab;
}

void ChatListViewController::setTabBackgrounds(int selectedTag)
{
    auto selected = Image::imageNamed("attendance_tab_selected.jpg");
    auto normal = Image::imageNamed("attendance_tab_normal.jpg");
    if (m_bt1)
        m_bt1->setBackgroundImage(selectedTag == ConversationTab ? selected : normal, ControlState::Normal);
    if (m_bt2)
        m_bt2->setBackgroundImage(selectedTag == ConversationTab ? normal : selected, ControlState::Normal);
}

void ChatListViewController::titleClick(Button& button)
{
    const int tab = button.tag() == ConversationTab ? ConversationTab : ApplicationTab;
    setTabBackgrounds(tab);
    m_tabIdengtify = tab;
    m_tableView->reloadData();
}

void ChatListViewController::answerApplication(Button& button, int applyResult)
{
    if (m_applyAttendArr.empty() || button.tag() < 0 || static_cast<std::size_t>(button.tag()) >= m_applyAttendArr.size())
        return;
    const auto& record = m_applyAttendArr[static_cast<std::size_t>(button.tag())];
    // One decision per application while it is out, agree or reject, from whichever screen.
    auto user = UserInfo::sharedUserInfo();
    const std::int64_t applyId = record->applyId();
    if (LedgerSendDelegate::send<applyAttendService>(decisionKey(applyId), std::weak_ptr<BaseServiceDelegate>(weakSelf().lock()),
            [&](applyAttendService& service) { service.handleApplyInfo(AccountRequest::deviceDigest(), user->account, applyId, applyResult); },
            RecordChanges::toldOnSuccess(
                { { RecordChanges::kApplication, applyId, RecordChanges::What::Decided, { { "applyResult", applyResult } } } })))
        m_tableView->reloadData();
}

void ChatListViewController::applicationChanged(const RecordChanges::Change& change)
{
    // A decided application waits for no one: it leaves every list of pending ones at once.
    if (change.what != RecordChanges::What::Decided)
        return;
    const std::size_t before = m_applyAttendArr.size();
    std::erase_if(m_applyAttendArr, [&](const std::shared_ptr<ApplyAttendMode>& record) { return std::to_string(record->applyId()) == change.id; });
    if (m_applyAttendArr.size() != before && m_tableView)
        m_tableView->reloadData();
}

void ChatListViewController::decisionEnded(const Json& answer)
{
    if (!m_tableView)
        return;
    // Answered, whatever it says, by this list or another: the applications shown stay until the
    // first page replaces them, and a decided one is gone from it. A failure changes nothing.
    if (!answer.is_null() && m_applyattendservice && !hasBeenLeft() && !m_applyAttendArr.empty()) {
        requestApplications(m_applyPager.refresh());
        return;
    }
    m_tableView->reloadData();
}

std::string ChatListViewController::decisionKey(std::int64_t applyId) { return SendLedger::key("applyDecision", std::to_string(applyId)); }

std::string ChatListViewController::ownApplicationKey(const char* action) const
{
    return m_applySysAttendModelData ? SendLedger::key(action, m_applySysAttendModelData->idAsReceived()) : std::string {};
}

void ChatListViewController::ownApplicationSendEnded(const std::string& key, const Json& answer)
{
    // Answered, by this list or another: a delete asks the record again (the server says whether
    // it is gone), a mark-as-seen takes the dot off. A failure changes nothing.
    if (answer.is_null() || !m_applyattendservice)
        return;
    if (key.starts_with("applyDelete:")) {
        if (!hasBeenLeft())
            requestParentApplication();
    } else if (key == ownApplicationKey("applySeen")) {
        m_applySysAttendModelData->setIs_view(1);
        if (m_parentApplyRecord.is_object())
            m_parentApplyRecord["is_view"] = 1;
        m_tableView->reloadData();
    }
}

void ChatListViewController::agreeBtClick(Button& button) { answerApplication(button, 1); }

void ChatListViewController::rejectBtClick(Button& button) { answerApplication(button, 0); }

void ChatListViewController::imageClick(View& photo)
{
    if (photo.tag() < 0 || static_cast<std::size_t>(photo.tag()) >= m_applyAttendArr.size())
        return;
    const auto& record = m_applyAttendArr[static_cast<std::size_t>(photo.tag())];
    if (record->baby_photo.empty() || !AppSeams::shared().showPhotoBrowser)
        return;
    BrowserPhoto item;
    item.url = UserInfo::getOssImgUrl(record->baby_photo);
    item.srcImageView = photo.shared_from_this();
    AppSeams::shared().showPhotoBrowser({ item }, 0, false);
}

// --- Table ---

int ChatListViewController::numberOfRowsInSection(TableView&, int)
{
    ListEmptyView::dismissFromSuperView(view());
    const std::size_t count = showsApplications() ? m_applyAttendArr.size() : m_dataSource.size();
    if (count == 0) {
        Rect frame = view()->frame();
        if (frame.y() < kTabHeight)
            frame = { frame.x(), frame.y() + kTabHeight, frame.width(), frame.height() };
        ListEmptyView::show(frame, view());
    }
    return static_cast<int>(count);
}

std::optional<double> ChatListViewController::heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    if (showsApplications())
        return AddApplyTableViewCell::rowHeight;
    return ChatListCell::tableView(&tableView, indexPath);
}

std::shared_ptr<TableViewCell> ChatListViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    if (showsApplications())
        return applicationCell(tableView, indexPath);
    if (isOwnApplicationRow(indexPath.row))
        return ownApplicationCell(tableView);
    return conversationCell(tableView, indexPath);
}

std::shared_ptr<TableViewCell> ChatListViewController::conversationCell(TableView& tableView, const IndexPath& indexPath)
{
    const std::string identifier = isTeacher() ? "chatList2Cell" : "chatListCell";
    auto cell = std::dynamic_pointer_cast<ChatListCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = std::make_shared<ChatListCell>(identifier);
    if (m_redPoint && m_redPoint->superview().get() == cell->contentView().get())
        m_redPoint->removeFromSuperview();
    const auto row = static_cast<std::size_t>(indexPath.row);
    const auto* conversation = row < m_dataSource.size() ? std::get_if<std::shared_ptr<ImConversation>>(&m_dataSource[row]) : nullptr;
    if (!conversation)
        return cell;
    const ImConversation& chat = **conversation;
    cell->setName(chat.chatter());
    cell->ImageURLstr.clear();
    cell->setImageURL({});
    if (!chat.isGroup()) {
        cell->setPlaceholderImage(Image::imageNamed("user-logo.png"));
        if (auto latest = chat.latestMessage()) {
            const bool own = !latest->from.empty() && latest->from == UserInfo::sharedUserInfo()->account;
            cell->setName(extText(*latest, own ? "toChatName" : "fromChatName"));
            cell->ImageURLstr = extText(*latest, own ? "toHeadUrl" : "fromHeadUrl");
            cell->lastImageURLstr = cell->ImageURLstr;
            cell->setImageURL(cell->ImageURLstr.empty() ? std::string {} : UserInfo::getImgUrl(cell->ImageURLstr));
            cell->lastName = cell->name();
        }
        cell->loadAvatar();
    }
    cell->setDetailMsg(subTitleMessageByConversation(chat));
    cell->setTime(lastMessageTimeByConversation(chat));
    cell->setUnreadCount(unreadMessageCountByConversation(chat));
    cell->contentView()->setBackgroundColor(indexPath.row % 2 == 1 ? Color::rgb(246, 246, 246) : Color::whiteColor());
    return cell;
}

std::shared_ptr<TableViewCell> ChatListViewController::ownApplicationCell(TableView& tableView)
{
    auto cell = std::dynamic_pointer_cast<ChatListCell>(tableView.dequeueReusableCellWithIdentifier("chatListCell"));
    if (!cell)
        cell = std::make_shared<ChatListCell>("chatListCell");
    const auto* record = m_dataSource.empty() ? nullptr : std::get_if<std::shared_ptr<ApplyAttendMode>>(&m_dataSource.front());
    if (!record)
        return cell;
    const ApplyAttendMode& apply = **record;
    cell->setPlaceholderImage(Image::imageNamed("user-logo.png"));
    cell->setImageURL(apply.image_logo_url.empty() ? std::string {} : UserInfo::getImgUrl(apply.image_logo_url));
    cell->loadAvatar();
    auto [name, detail] = ownApplicationTexts(apply);
    cell->setName(name);
    if (detail)
        cell->setDetailMsg(*detail);
    cell->setTime(apply.applyTime);
    cell->setUnreadCount(0);
    cell->contentView()->setBackgroundColor(Color::whiteColor());
    if (apply.is_view == 0) {
        if (!m_redPoint) {
            m_redPoint = std::make_shared<ImageView>(Image::imageNamed("redPoint"));
            m_redPoint->setFrame({ Screen::main().size().width - 30, 35, 10, 10 });
        }
        cell->contentView()->addSubview(m_redPoint);
    } else if (m_redPoint) {
        m_redPoint->removeFromSuperview();
    }
    return cell;
}

std::shared_ptr<TableViewCell> ChatListViewController::applicationCell(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<AddApplyTableViewCell>(tableView.dequeueReusableCellWithIdentifier(AddApplyTableViewCell::cellReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<AddApplyTableViewCell>();
        auto weak = weakSelf();
        // Wired once per cell, so that a reused row calls each action once.
        cell->Image->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
            auto self = weak.lock();
            if (self && tap.view())
                self->imageClick(*tap.view());
        }));
        cell->agreeBt->addTarget([weak](Control& control) {
            if (auto self = weak.lock())
                self->agreeBtClick(static_cast<Button&>(control));
        }, ControlEvent::TouchUpInside);
        cell->rejectBt->addTarget([weak](Control& control) {
            if (auto self = weak.lock())
                self->rejectBtClick(static_cast<Button&>(control));
        }, ControlEvent::TouchUpInside);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_applyAttendArr.size())
        return cell;
    const ApplyAttendMode& record = *m_applyAttendArr[row];
    cell->time->setText(record.applyTime);
    cell->name->setText(record.baby_name);
    cell->addToClass->setText("申请加入" + record.school_name + record.class_name);
    cell->parrentName->setText("监护人姓名:" + record.gaurdian_name);
    cell->parrentTel->setText("监护人电话:" + record.gaurdian_phone);
    cell->Image->setImageWithURL(record.baby_photo.empty() ? std::string {} : UserInfo::getImgUrl(record.baby_photo), Image::imageNamed("user-logo"));
    cell->headImage->setImageWithURL(record.image_logo_url.empty() ? std::string {} : UserInfo::getImgUrl(record.image_logo_url),
        Image::imageNamed("user-logo"));
    for (View* view : { static_cast<View*>(cell->Image.get()), static_cast<View*>(cell->agreeBt.get()), static_cast<View*>(cell->rejectBt.get()) })
        view->setTag(indexPath.row);
    // A decision out keeps both buttons off until its answer, however often the row is drawn.
    const bool deciding = SendLedger::shared().isBusy(decisionKey(record.applyId()));
    cell->agreeBt->setEnabled(!deciding);
    cell->rejectBt->setEnabled(!deciding);
    return cell;
}

bool ChatListViewController::isOwnApplicationRow(int row) const
{
    return m_hasParentApply && row == 0 && !m_dataSource.empty() && std::holds_alternative<std::shared_ptr<ApplyAttendMode>>(m_dataSource.front());
}

TableViewCellEditingStyle ChatListViewController::editingStyleForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (showsApplications())
        return TableViewCellEditingStyle::None;
    // The own application takes no second delete while one is out, from this list or another.
    if (isOwnApplicationRow(indexPath.row) && SendLedger::shared().isBusy(ownApplicationKey("applyDelete")))
        return TableViewCellEditingStyle::None;
    return TableViewCellEditingStyle::Delete;
}

void ChatListViewController::commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style, const IndexPath& indexPath)
{
    if (style != TableViewCellEditingStyle::Delete || showsApplications())
        return;
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_dataSource.size())
        return;
    if (isOwnApplicationRow(indexPath.row)) {
        const Json infoId = std::get<std::shared_ptr<ApplyAttendMode>>(m_dataSource.front())->idAsReceived();
        if (!LedgerSendDelegate::send<applyAttendService>(ownApplicationKey("applyDelete"), std::weak_ptr<BaseServiceDelegate>(weakSelf().lock()),
                [&](applyAttendService& service) { service.applyInfoDelete(UserInfo::sharedUserInfo()->account, infoId); }))
            return;
        // The row is gone until the record is asked again: a delete that never reaches the server
        // leaves the conversations as they are.
        m_hasParentApply = false;
    } else if (const auto* conversation = std::get_if<std::shared_ptr<ImConversation>>(&m_dataSource[row])) {
        ImClient::shared()->removeConversationByChatter((*conversation)->chatter(), true);
    } else {
        return;
    }
    m_dataSource.erase(m_dataSource.begin() + static_cast<std::ptrdiff_t>(row));
    tableView.deleteRowsAtIndexPaths({ indexPath }, TableViewRowAnimation::Fade);
}

void ChatListViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (showsApplications())
        return;
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_dataSource.size())
        return;
    if (isOwnApplicationRow(indexPath.row)) {
        // Marked seen once while the mark is out; the record opens either way.
        const Json infoId = std::get<std::shared_ptr<ApplyAttendMode>>(m_dataSource.front())->idAsReceived();
        LedgerSendDelegate::send<applyAttendService>(ownApplicationKey("applySeen"), std::weak_ptr<BaseServiceDelegate>(weakSelf().lock()),
            [&](applyAttendService& service) { service.applyInfoReset(UserInfo::sharedUserInfo()->account, infoId); });
        AppSeams::shared().screens.push(*this, "ApplyInforViewController", ScreenArgs(m_parentApplyRecord));
        return;
    }
    const auto* conversation = std::get_if<std::shared_ptr<ImConversation>>(&m_dataSource[row]);
    auto cell = std::dynamic_pointer_cast<ChatListCell>(tableView.cellForRowAtIndexPath(indexPath));
    auto navigation = navigationController();
    if (!conversation || !navigation)
        return;
    auto chat = ChatViewController::make((*conversation)->chatter(), (*conversation)->isGroup());
    chat->setChaterImageUrl(cell ? cell->ImageURLstr : std::string {});
    chat->setChaterNickName(cell ? cell->name() : std::string {});
    navigation->pushViewController(chat, true);
}

// --- Requests ---

void ChatListViewController::dataComplete(const Json& result, int tag)
{
    // By tag and result only: the answers hold guardians' names and phone numbers.
    Log::info(kChatListLog, "answer " + std::to_string(tag) + " result " + json::description(json::member(result, "result")));
    if (hasBeenLeft())
        return;
    switch (tag) {
    case applyAttendService::queryApplyInfoTag: {
        auto ask = m_applyPager.askOf(result);
        if (!ask)
            return;
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            m_applyPager.failed(*ask);
            ToastChannel::show(json::text(result, "failInfo"));
            m_tableView->footerEndRefreshing();
            return;
        }
        takeApplicationPage(*ask, result);
        return;
    }
    case applyAttendService::handleApplyInfoTag:
        // Every list showing applications reloads when a decision ends (decisionEnded).
        return;
    case applyAttendService::getParentApplyInfoTag:
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            ToastChannel::show(json::text(result, "failInfo"));
            return;
        }
        takeParentApplication(result);
        return;
    case applyAttendService::applyInfoResetTag:
    case applyAttendService::applyInfoDeleteTag:
        // Every list showing the record takes the answer when the send ends (ownApplicationSendEnded).
        return;
    case applyAttendService::applyInfoTeacherRightsTag:
        if (ResponseEnvelope::hasSuccessResult(result)) {
            if (json::intValue(result, "resultInfo") == 1 && !m_bt1)
                addTabView();
            else if (!m_bt1)
                m_tableView->setFrame({ 0, 0, view()->bounds().width(), view()->bounds().height() });
        } else {
            ToastChannel::show(json::text(result, "failInfo"));
        }
        InitData();
        return;
    default:
        return;
    }
}

void ChatListViewController::takeApplicationPage(const ListPager::Ask& ask, const Json& result)
{
    const Json& list = json::member(result, "resultInfo");
    m_applyPager.received(ask, list.is_array() ? list.size() : 0);
    if (ask.replaces)
        m_applyAttendArr.clear();
    std::vector<std::shared_ptr<ApplyAttendMode>> page;
    if (list.is_array()) {
        for (const Json& element : list) {
            if (!element.is_object())
                continue;
            auto record = ApplyAttendMode::initWithDic(element);
            if (record->is_pass == ApplyAttendMode::pending)
                page.push_back(std::move(record));
        }
    }
    ListPager::appendNew(m_applyAttendArr, std::move(page), [](const std::shared_ptr<ApplyAttendMode>& record) { return record->idAsReceived(); });
    m_tableView->reloadData();
    m_tableView->footerEndRefreshing();
}

void ChatListViewController::takeParentApplication(const Json& result)
{
    const Json& list = json::member(result, "resultInfo");
    const bool hadRow = m_hasParentApply && !m_dataSource.empty() && std::holds_alternative<std::shared_ptr<ApplyAttendMode>>(m_dataSource.front());
    if (hadRow)
        m_dataSource.erase(m_dataSource.begin());
    const Json& first = json::at(list, 0);
    if (list.is_array() && first.is_object()) {
        m_parentApplyRecord = first;
        m_applySysAttendModelData = ApplyAttendMode::initWithDic(first);
        m_hasParentApply = true;
        m_dataSource.insert(m_dataSource.begin(), m_applySysAttendModelData);
    } else {
        // No record any more: no row is left standing for it.
        m_hasParentApply = false;
        m_applySysAttendModelData.reset();
        m_parentApplyRecord = Json();
    }
    m_tableView->reloadData();
}

void ChatListViewController::dataFailed(const Json& error, int tag)
{
    Log::info(kChatListLog, "request " + std::to_string(tag) + " failed");
    if (tag == applyAttendService::queryApplyInfoTag) {
        // An older page's failure changes nothing.
        auto ask = m_applyPager.askOf(error);
        if (!ask)
            return;
        m_applyPager.failed(*ask);
        if (m_tableView)
            m_tableView->footerEndRefreshing();
    }
    ToastChannel::show(kNetworkFailure);
}

}
