// VLCourseDetailController: "课程详情", one course: the post (content row), the header row with the
// browse counts (and the readers for teachers with the course edit right, who open the read
// records from it), and the comments with their replies, paged, under the comment bar. Everybody
// comments and replies; the sender hides and opens comments and modifies or deletes the course.
// Hides, opens and replies show at once and are undone when refused or failed.
//
//     auto detail = std::make_shared<VLCourseDetailController>(Json(7001));
//     detail->setIndex(2);
//     detail->setDelegate(list);
#pragma once

#include "classlife/courses/CourseCellDelegate.h"
#include "classlife/courses/CourseDetailModel.h"
#include "classlife/courses/DeleteCourseDelegate.h"
#include "classlife/courses/VLCommentListModel.h"

#include "core/BaseServiceDelegate.h"
#include "widgets/PublishRefreshDelegate.h"
#include "widgets/VorloNoticeBaseViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class GetCourseListService;
class VLCourseDetailCell;

class VLCourseDetailController : public VorloNoticeBaseViewController,
                                 public CourseCellDelegate,
                                 public PublishRefreshDelegate,
                                 public TableViewDataSource,
                                 public TableViewDelegate,
                                 public BaseServiceDelegate {
public:
    static constexpr const char* kTitle = "课程详情";
    static constexpr const char* kHint = "评论";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kTypingLimitToast = "最多输入140字！";
    static constexpr std::size_t kCommentLimit = 140;
    static constexpr int kContentSection = 0;
    static constexpr int kHeaderSection = 1;
    static constexpr int kCommentSection = 2;

    // The course id as the opener gives it; it is sent as it is.
    explicit VLCourseDetailController(Json courseID);
    ~VLCourseDetailController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backClick() override;

    void courseDetailData();
    void getCourseCommentListData();
    void tableHeaderRefresh();
    void tableFooterLoad();
    void sendBtnClicked() override;
    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void commentReplyButtonClick(Button& sender);
    void commentIsOpenButtonClick(Button& sender);
    void revampButtonAction(Button& sender);
    void deleteButtonAction(Button& sender);
    void dealbackgroundTaskResultInfo(const Json& object);

    // CourseCellDelegate
    void imageClickAction(ImageView& view, const IndexPath& indexPath) override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const Json& courseID() const { return m_courseID; }
    long index() const { return m_index; }
    void setIndex(long index) { m_index = index; }
    void setDelegate(std::weak_ptr<DeleteCourseDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::vector<CourseDetailModel>& dataSource() const { return m_dataSource; }
    const std::vector<VLCommentListModel>& listArray() const { return m_listArray; }
    const Json& dictionary() const { return m_dictionary; }
    int page() const { return m_page; }
    bool showEditButton() const { return m_showEditButton; }

private:
    std::weak_ptr<VLCourseDetailController> weakSelf();
    bool isShown() const;
    void detailAnswered(const Json* answer);
    void commentsAnswered(int askedPage, const Json* answer);
    void sendAnswered(const Json* answer);
    void shieldAnswered(const Json& context, const Json* answer);
    void undoReply();
    std::string writerName() const;
    bool editsCourses() const;
    void reload();

    Json m_courseID;
    long m_index { -1 };
    std::weak_ptr<DeleteCourseDelegate> m_delegate;
    std::vector<CourseDetailModel> m_dataSource;
    std::vector<VLCommentListModel> m_listArray;
    Json m_dictionary = Json::object();
    int m_page { 1 };
    long long m_readAmount { 0 };
    long long m_notReadAmount { 0 };
    bool m_showEditButton { false };
    bool m_deleting { false };
    std::shared_ptr<VLCourseDetailCell> m_cell;
    std::shared_ptr<GetCourseListService> m_getCourseListService;
    // A reply shown before its answer: the comment's id and row, and the text sent.
    struct PendingReply {
        Json commentId;
        std::size_t index { 0 };
        std::string text;
    };
    std::optional<PendingReply> m_pendingReply;
    ObserverToken m_taskObserver;
};

}
