// VLHomeworkDetailViewController: one homework: the teacher's post, the read counts, the parent's
// answers still being sent, and the children's answers with praise and comments. A teacher
// praises, comments, recommends and hides answers; a parent answers, changes his child's answer
// and retries a failed one. Praise, recommendation, visibility and comments show at once and are
// undone when the server refuses them or cannot be reached.
//
//     auto detail = std::make_shared<VLHomeworkDetailViewController>(Json("7001"), 2002, Json(5));
//     navigation->pushViewController(detail, true);
#pragma once

#include "notices/homework/homeWorkCellDelegate.h"
#include "notices/homework/stuHomeWorkCellDelegate.h"
#include "notices/homework/VLHomeWorkModel.h"
#include "notices/GetHomeworkDetailService.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/SendBusyWatch.h"
#include "widgets/cells/PendingThumbnails.h"
#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/screens/InteractionBaseViewController.h"
#include "widgets/text/EmotionSelectDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class InputTextView;
class TableView;
class VLBackgroundTask;
class VLHomeWorkStudentCell;
class VLHomeWorkTeacherSendCell;

class VLHomeworkDetailViewController : public InteractionBaseViewController,
                                       public PublishRefreshDelegate,
                                       public homeWorkCellDelegate,
                                       public stuHomeWorkCellDelegate,
                                       public EmotionSelectDelegate,
                                       public TextViewDelegate,
                                       public TableViewDataSource,
                                       public TableViewDelegate,
                                       public BaseServiceDelegate,
                                       public ListPagerOwner {
public:
    using TaskPtr = std::shared_ptr<VLBackgroundTask>;

    static constexpr const char* kPageName = "作业详情";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    static constexpr const char* kPraisedAlready = "您已点赞，感谢参与！";
    static constexpr const char* kHint = "请输入内容";
    static constexpr double kTopInset = 64;
    static constexpr double kBarHeight = 50;
    static constexpr double kEmotionPanelHeight = 180;
    static constexpr std::size_t kTypingLimit = 140;
    static constexpr std::size_t kCommentLimit = 500;

    // The homework id as the opener gives it, the id of its sender (0 when unknown), the class id.
    VLHomeworkDetailViewController(Json homeworkId, long long senderId, Json classId);
    ~VLHomeworkDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void initUiView() override;
    void initInputTextView();
    void initUserTypeView();
    void getData();
    void tableHeaderLoad();
    void tableFooterLoad();
    void loadLocalTask();
    void loadLocalTask1();

    // The parent's right button; the post's modify button.
    void sendBtnClick() override;
    void modifyHomework();
    void praiseAction(int row);
    void shareAction(int row);
    void shareAction1(int row);
    void screenBtnClick(int row);
    void commentAction(int row);
    // A parent's modify button on a pending row: the failed task at that row.
    void modifyPending(int row);
    void retryButtonClickAction(int row);
    void sendBtnClicked();
    void tapBegin();
    void emotionSwitchAction(Button& sender);
    void resizeTextViewHeightWhenEdit();
    void resizeTextViewHeightWhenHide();

    // PublishRefreshDelegate
    void publishInBackgroundTassk() override;
    void publishDirectly() override;
    // Row delegates
    void imageClickAction(ImageView& view, const IndexPath& indexPath) override;
    void imageClickAction1(ImageView& view, const IndexPath& indexPath) override;
    // EmotionSelectDelegate
    void selectEmotionName(const std::string& name) override;
    void deleteEmotion() override;
    // TextViewDelegate
    void textViewDidBeginEditing(TextView& textView) override;
    void textViewDidChange(TextView& textView) override;
    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void textViewDidChangeSelection(TextView& textView) override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    // Table
    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const Json& homeworkId() const { return m_homeworkId; }
    long long publishId() const { return m_publishId; }
    const std::vector<VLHomeWorkModel>& teacherSubmitArr() const { return m_teacherSubmitArr; }
    const Json& homeworkDic() const { return m_homeworkDic; }
    const Json& homeworkData() const { return m_homeworkData; }
    const std::vector<TaskPtr>& localTaskArr() const { return m_localTaskArr; }
    const std::vector<TaskPtr>& localTaskArr1() const { return m_localTaskArr1; }
    long long submitCommentIndex() const { return m_submitCommentIndex; }
    // A comment on the homework's answers is out, from this screen or another of the homework.
    bool isCommentSending() const;
    long long cursorLocation() const { return m_cursorLocation; }
    long long changedTextViewHeight() const { return m_changedTextViewHeight; }
    int replyType() const { return m_replyType; }
    const std::shared_ptr<InputTextView>& inputTextView() const { return m_inputTextView; }
    const std::shared_ptr<TableView>& homeworkTable() const { return m_homeworkTable; }
    std::shared_ptr<PublishRefreshDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PublishRefreshDelegate> delegate) { m_delegate = std::move(delegate); }
    // The section of the answers: 2 without pending answers, 3 with.
    int answerSection() const { return m_localTaskArr.empty() ? 2 : 3; }
    // The pages of the answers.
    const ListPager& listPager() const override { return m_pager; }

private:
    std::weak_ptr<VLHomeworkDetailViewController> weakSelf();
    const std::shared_ptr<GetHomeworkDetailService>& service();
    // The ledger's keys of an answer's hide or open and of a comment on the homework's answers.
    std::string shieldKey(const Json& feedbackId) const;
    std::string commentKey() const;
    void requestPost();
    void requestAnswers(const ListPager::Ask& ask);
    void postAnswered(const Json* answer);
    // The loading box shows while a load of the post or of an answer page is out.
    void loadStarted();
    void loadEnded();
    void answersAnswered(const ListPager::Ask& ask, const Json& answer);
    void commentAnswered(const Json& answer);
    void shieldAnswered(const Json* answer, const Json& context);
    void taskReported(const Json& object, long type);
    void openModify(const Json& values);
    void openAnswerScreen();
    void showMedia(const Json& photoType, const Json& urls, ImageView& view);
    void createThumbnail();
    void wireAnswerRow(VLHomeWorkStudentCell& cell, int row);
    void wirePendingRow(VLHomeWorkStudentCell& cell, int row);
    std::string commenterName() const;
    bool mayModerate() const;
    // Undoes what an action showed before its answer; the record must still be the one acted on.
    void undo(const Json& context);
    Json* answerFor(const Json& context);
    void reloadTable();
    void moveBar(double y, double height);

    Json m_homeworkId;
    long long m_publishId { 0 };
    std::vector<VLHomeWorkModel> m_teacherSubmitArr;
    Json m_homeworkDic = Json::object();
    Json m_homeworkData = Json::array();
    ListPager m_pager;
    std::vector<TaskPtr> m_localTaskArr;
    std::vector<TaskPtr> m_localTaskArr1;
    long long m_submitCommentIndex { 0 };
    long long m_cursorLocation { 0 };
    long long m_changedTextViewHeight { 0 };
    int m_isScreen { 0 };
    int m_loadsOut { 0 };
    int m_replyType { 0 };
    std::shared_ptr<InputTextView> m_inputTextView;
    std::shared_ptr<TableView> m_homeworkTable;
    std::shared_ptr<GetHomeworkDetailService> m_homeworkDetailService;
    std::weak_ptr<PublishRefreshDelegate> m_delegate;
    std::shared_ptr<VLHomeWorkTeacherSendCell> m_postSizer;
    std::shared_ptr<VLHomeWorkStudentCell> m_answerSizer;
    // The pending answers' thumbnails; a newer round wins.
    PendingThumbnails m_thumbnails;
    ObserverToken m_keyboardShowObserver;
    ObserverToken m_keyboardHideObserver;
    ObserverToken m_answerTaskObserver;
    ObserverToken m_homeworkTaskObserver;
    ObserverToken m_sendWatch;
    // The send button, off while a comment on the homework is out.
    SendBusyWatch m_sendBusy;
};

}
