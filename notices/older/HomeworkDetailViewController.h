// HomeworkDetailViewController: the older homework detail: the teacher's post in row 0 and the
// children's answers below it, a page at a time. Teachers praise and recommend or revoke answers,
// parents praise and change their own child's answer; everybody comments through the bottom bar.
// A praise, recommendation or comment shows at once and is undone when the server refuses it or
// cannot be reached.
//
//     auto detail = std::make_shared<HomeworkDetailViewController>(Json(7001), 0);
//     navigation->pushViewController(detail, true);
#pragma once

#include "widgets/cells/RefreshCellHeghtDelegate.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/SendBusyWatch.h"
#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/screens/InteractionBaseViewController.h"
#include "widgets/text/EmotionSelectDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <optional>

namespace vorlo {

class Button;
class GetHomeworkDetailService;
class HomeworkDetailCell;
class ImageView;
class InputTextView;
class TableView;

class HomeworkDetailViewController : public InteractionBaseViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public PublishRefreshDelegate,
                                     public RefreshCellHeghtDelegate,
                                     public TextViewDelegate,
                                     public EmotionSelectDelegate,
                                     public BaseServiceDelegate,
                                     public ListPagerOwner {
public:
    static constexpr const char* kPageName = "作业详情列表";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    static constexpr const char* kPraisedAlready = "您已点赞，感谢参与！";
    static constexpr const char* kHint = "请输入内容";
    static constexpr std::size_t kCommentLimit = 500;
    // The bar's width left to its text view while the keyboard is down.
    static constexpr double kRestingTextViewWidth = 215;

    // The homework id as the opener gives it (sent as is) and its sender's id (0 when unknown).
    HomeworkDetailViewController(Json homeworkId, long long senderId);
    ~HomeworkDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initUiView() override;
    void initInputTextView();
    void initUserTypeView();

    // The next page of answers unless a page is under way (the post first when none is shown).
    void getData();
    // Asks `ask`'s page of answers.
    void getHomeworkList(const ListPager::Ask& ask);
    void footerRefreshing();
    void sendBtnClick() override { }

    void tapImage(int row, ImageView& view);
    void shareAction(int row);
    void praiseAction(int row);
    void commentAction(int row);
    void sendBtnClicked();
    void tapBegin();
    void refreshTableViewCell();
    // The emotion button: swaps the system keyboard for the emotion panel and back.
    void emotionSwitchAction(Button& sender);
    // Keyboard will show and will hide.
    void changeKeyBoard(const Notification& notification);
    void hideKeyBoard(const Notification& notification);
    void resizeTextViewHeightWhenEdit();
    void resizeTextViewHeightWhenHide();

    // PublishRefreshDelegate
    void refreshContentList(const Json& contentDic) override;
    // RefreshCellHeghtDelegate
    void contentDetailRefresh(int index) override;
    // TextViewDelegate
    void textViewDidChange(TextView& textView) override;
    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void textViewDidChangeSelection(TextView& textView) override;
    void textViewDidBeginEditing(TextView& textView) override;
    // EmotionSelectDelegate
    void selectEmotionName(const std::string& name) override;
    void deleteEmotion() override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const Json& homeworkId() const { return m_homeworkId; }
    long long publishId() const { return m_publishId; }
    const Json& homeworkData() const { return m_homeworkData; }
    bool haveSubmitHomework() const { return m_haveSubmitHomework; }
    // True while a comment on this homework is out, from this screen or another of the homework.
    bool isCommentSending() const;
    int submitCommentIndex() const { return m_submitCommentIndex; }
    long long cursorLocation() const { return m_cursorLocation; }
    // A top, not a height: where a 50-pt bar stands on the keyboard or on the emotion panel.
    long long changedTextViewHeight() const { return m_changedTextViewHeight; }
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<InputTextView>& inputTextView() const { return m_inputTextView; }
    const ListPager& listPager() const override { return m_pager; }
    std::weak_ptr<PublishRefreshDelegate> delegate;

private:
    std::weak_ptr<HomeworkDetailViewController> weakSelf();
    const std::shared_ptr<GetHomeworkDetailService>& service();
    std::shared_ptr<GetHomeworkDetailService> actionService(Json context);
    // The post is asked as the start of the first page, then its answers.
    void send(const ListPager::Ask& ask);
    void postAnswered(const ListPager::Ask& ask, const Json& result);
    void answersAnswered(const ListPager::Ask& ask, const Json& result);
    void undo(const Json& context);
    void reloadRow(int row);
    void configureCell(HomeworkDetailCell& cell, int row);
    std::string commenterName() const;
    std::string commentKey() const;
    void showPlaceholderForText();

    Json m_homeworkId;
    long long m_publishId { 0 };
    Json m_homeworkData = Json::array();
    ListPager m_pager;
    bool m_haveSubmitHomework { false };
    int m_submitCommentIndex { 0 };
    long long m_cursorLocation { 0 };
    long long m_changedTextViewHeight { 0 };
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<InputTextView> m_inputTextView;
    std::shared_ptr<GetHomeworkDetailService> m_homeworkDetailService;
    std::shared_ptr<HomeworkDetailCell> m_modeCell;
    ObserverToken m_becomeActive;
    ObserverToken m_resignActive;
    ObserverToken m_keyboardShow;
    ObserverToken m_keyboardHide;
    ObserverToken m_markWatch;
    SendBusyWatch m_sendBusy;
};

}
