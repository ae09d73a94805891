// ChatListViewController: "我的消息", the user's one-to-one conversations from the messaging
// client's store, newest first, with the peer's avatar and name, the last message, its time and a
// red dot for unread ones; a tap opens the chat, a swipe deletes the conversation. It carries the
// kindergarten join applications too: a teacher holding the application right gets the tabs
// "最新消息" and "入园申请" (pending applications, agreed to or rejected in place), and a virtual
// school account sees its own application (or the notice of having left a school) as a fixed first
// row.
//
//     auto list = ChatListViewController::create();
//     navigationController->pushViewController(list, true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/RecordChanges.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/im/ImClientDelegate.h"
#include "platform/sdk/im/ImConversation.h"
#include "platform/sdk/im/ImDelegateToken.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "chat/IMBaseViewController.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vorlo {

class AddApplyTableViewCell;
class ApplyAttendMode;
class Button;
class ChatListCell;
class ImageView;
class TableView;
class applyAttendService;

class ChatListViewController : public IMBaseViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public ImClientDelegate,
                               public BaseServiceDelegate,
                               public ListPagerOwner {
public:
    // A conversation, or the signed-in account's own application record (always element 0).
    using Row = std::variant<std::shared_ptr<ImConversation>, std::shared_ptr<ApplyAttendMode>>;
    enum Tab { ConversationTab = 1, ApplicationTab = 2 };

    static std::shared_ptr<ChatListViewController> create();
    ChatListViewController();
    ~ChatListViewController() override;

    const std::vector<Row>& dataSource() const { return m_dataSource; }
    const std::vector<std::shared_ptr<ApplyAttendMode>>& ApplyAttendArr() const { return m_applyAttendArr; }
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<Button>& bt1() const { return m_bt1; }
    const std::shared_ptr<Button>& bt2() const { return m_bt2; }
    const std::shared_ptr<ImageView>& redPoint() const { return m_redPoint; }
    int tabIdengtify() const { return m_tabIdengtify; }
    // The pages of the join applications (the teacher's second tab).
    const ListPager& listPager() const override { return m_applyPager; }
    bool hasParentApply() const { return m_hasParentApply; }

    void removeEmptyConversationsFromDB();
    std::vector<Row> loadDataSource();
    void refreshDataSource();
    static std::string lastMessageTimeByConversation(const ImConversation& conversation);
    static int unreadMessageCountByConversation(const ImConversation& conversation);
    static std::string subTitleMessageByConversation(const ImConversation& conversation);

    void InitData();
    void queryInfo();
    void addTabView();
    void titleClick(Button& button);
    void agreeBtClick(Button& button);
    void rejectBtClick(Button& button);
    void imageClick(View& photo);

    // Screen
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Table
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // Messaging client
    void didUnreadMessagesCountChanged() override { refreshDataSource(); }
    void didUpdateConversationList() override { refreshDataSource(); }
    void didReceiveOfflineMessages(const std::vector<std::shared_ptr<ImMessage>>& messages) override;
    void didFinishReceivingOfflineMessages() override;

    // Requests
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

private:
    template <typename Protocol>
    std::shared_ptr<Protocol> as()
    {
        return std::shared_ptr<Protocol>(shared_from_this(), static_cast<Protocol*>(this));
    }
    std::weak_ptr<ChatListViewController> weakSelf();
    // The ledger's key of a decision on a join application.
    static std::string decisionKey(std::int64_t applyId);
    // A decision on an application has ended (a null answer for a failure).
    void decisionEnded(const Json& answer);
    void applicationChanged(const RecordChanges::Change& change);
    // The ledger's key of `action` ("applyDelete", "applySeen") on the own application shown; empty
    // when none is.
    std::string ownApplicationKey(const char* action) const;
    // A delete or mark-as-seen of an own application has ended (a null answer for a failure).
    void ownApplicationSendEnded(const std::string& key, const Json& answer);
    bool isTeacher() const;
    bool isRightsTeacher() const;
    bool showsApplications() const { return isTeacher() && m_tabIdengtify == ApplicationTab; }
    // Row 0 while it holds the parent's own application record (not a conversation moved up).
    bool isOwnApplicationRow(int row) const;
    void registerNotifications();
    void unregisterNotifications();
    void requestApplications(const ListPager::Ask& ask);
    void requestParentApplication();
    void takeApplicationPage(const ListPager::Ask& ask, const Json& result);
    void takeParentApplication(const Json& result);
    void setTabBackgrounds(int selectedTag);
    void answerApplication(Button& button, int applyResult);
    std::shared_ptr<TableViewCell> conversationCell(TableView& tableView, const IndexPath& indexPath);
    std::shared_ptr<TableViewCell> ownApplicationCell(TableView& tableView);
    std::shared_ptr<TableViewCell> applicationCell(TableView& tableView, const IndexPath& indexPath);

    std::vector<Row> m_dataSource;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<ImageView> m_redPoint;
    int m_tabIdengtify { ConversationTab };
    std::shared_ptr<Button> m_bt1;
    std::shared_ptr<Button> m_bt2;
    std::vector<std::shared_ptr<ApplyAttendMode>> m_applyAttendArr;
    // A page answer of an earlier application list, or of a page superseded, is dropped.
    ListPager m_applyPager;
    bool m_hasParentApply { false };
    std::shared_ptr<ApplyAttendMode> m_applySysAttendModelData;
    // The record as the server gave it, for the application screen.
    Json m_parentApplyRecord;
    std::shared_ptr<applyAttendService> m_applyattendservice;
    ObserverToken m_decisionsWatch;
    ObserverToken m_applicationChanges;
    ImDelegateToken m_imToken;
};

}
