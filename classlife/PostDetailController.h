// PostDetailController: what the course and recipe details share: the post (content row), the
// header row with the browse counts (and the readers for teachers with the edit right, who open the
// read records from it), and the comments with their replies, paged, under the comment bar.
// Everybody comments and replies; the sender hides and opens comments and modifies or deletes the
// post, which closes the page once the server has done it. Hides, opens and replies show at once
// and are undone when refused or failed. The kind names the requests, keys and texts. The delete
// goes through the app's ledger of sends under the kind's key of the post: while it is out, from
// this page or a list, the page's delete and modify are off. So do the comment on the post (the
// send button off while it is out, its time kept for the 20-second rule whether or not the page
// is still there) and each comment's hide or open (its button off while it is out).
#pragma once

#include "classlife/courses/CourseCellDelegate.h"
#include "classlife/courses/VLCommentListModel.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/RecordChanges.h"
#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/screens/VorloNoticeBaseViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class BaseService;
class Button;
class VLCourseDetailCell;
class VLHeaderViewCell;

// What tells the course detail from the recipe detail.
struct PostDetailKind {
    const char* title;
    const char* detailPath;
    const char* commentListPath;
    const char* saveReplyPath;
    // The post's id in every request.
    const char* idKey;
    // "type" of a comment's hide or open.
    int shieldType;
    // The read records' content type.
    int browseType;
    // The delete question and its two buttons' keys.
    const char* deleteTextKey;
    const char* cancelKey;
    const char* okKey;
    long taskType;
    // The comment-time store's key: user type, user id, post id.
    const char* commentTimeFormat;
    // Who sees the readers in the header and opens the read records (a teacher with the edit right).
    bool (*editsPosts)();
    int deleteTag;
    // The ledger's key of the post's delete, shared with the lists.
    std::string (*deleteKey)(const Json& postId);
    // The kind of record its delete is told as (RecordChanges).
    const char* record;
};

template<class Model>
class PostDetailController : public VorloNoticeBaseViewController,
                             public CourseCellDelegate,
                             public PublishRefreshDelegate,
                             public TableViewDataSource,
                             public TableViewDelegate,
                             public BaseServiceDelegate,
                             public ListPagerOwner {
public:
    static constexpr const char* kHint = "评论";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kTypingLimitToast = "最多输入140字！";
    static constexpr std::size_t kCommentLimit = 140;
    static constexpr int kContentSection = 0;
    static constexpr int kHeaderSection = 1;
    static constexpr int kCommentSection = 2;

    PostDetailController(const PostDetailKind& kind, Json postId);
    ~PostDetailController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void detailData();
    void commentListData();
    virtual void tableHeaderRefresh();
    void tableFooterLoad();
    void sendBtnClicked() override;
    // A comment on the post is out (the send button shows off meanwhile).
    bool isSending() const override;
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

    const std::vector<Model>& dataSource() const { return m_dataSource; }
    const std::vector<VLCommentListModel>& listArray() const { return m_listArray; }
    const Json& dictionary() const { return m_dictionary; }
    bool showEditButton() const { return m_showEditButton; }
    // The comments' pager.
    const ListPager& listPager() const override { return m_pager; }

protected:
    // The content row filled with the post (none: an empty row); answers its height.
    virtual double fillContent(VLCourseDetailCell& cell, const Model* model, const IndexPath& indexPath) = 0;
    virtual void fillHeader(VLHeaderViewCell& cell, const Model& model) = 0;
    // Buttons of the content row beyond modify and delete.
    virtual void wireContent(VLCourseDetailCell&, const IndexPath&) { }
    // The delete request for the post, through a service of its own answering `delegate`.
    virtual std::shared_ptr<BaseService> makeDeleteService(std::shared_ptr<BaseServiceDelegate> delegate) = 0;
    virtual void sendDelete(BaseService& service) = 0;
    // After the server deleted the post, before the page closes.
    virtual void postDeleted() { }
    virtual std::shared_ptr<ViewController> makeModifyForm() = 0;

    std::weak_ptr<PostDetailController> weakSelf();
    bool isShown() const;
    void reload();
    const Json& postId() const { return m_postId; }
    void setPostId(Json postId)
    {
        m_postId = std::move(postId);
        sendBusy().redraw();
    }
    // Drops the comment page under way: its answer will not count.
    void dropCommentPage() { m_pager.cancel(); }
    std::vector<Model>& records() { return m_dataSource; }
    // A request with the common parameters and `values`, its answer (none for a transport
    // failure) handed to `done` while the page lives.
    void post(const char* path, const Json& values, std::function<void(PostDetailController&, const Json*)> done);
    // The same through the ledger of sends under `key`: false while that send is out, from this
    // page or another.
    bool send(const std::string& key, const char* path, const Json& values, std::function<void(PostDetailController&, const Json*)> done);
    // A send of the ledger has ended, from any screen.
    virtual void sendEnded(const std::string&) { }

private:
    void detailAnswered(const Json* answer);
    void sendComments(const ListPager::Ask& ask);
    void commentsAnswered(const ListPager::Ask& ask, const Json* answer);
    void endRefreshing();
    void sendAnswered(const Json* answer);
    // The ledger's keys of the comment on the post and of a comment's hide or open.
    std::string commentKey() const;
    std::string shieldKey(const Json& commentId) const;
    void shieldAnswered(const Json& context, const Json* answer);
    void undoReply();
    void closeDeleted();
    // The post's delete is out, from this page or another screen.
    bool deleting() const;
    void showDeleting();
    std::string writerName() const;

    const PostDetailKind& m_kind;
    Json m_postId;
    std::vector<Model> m_dataSource;
    std::vector<VLCommentListModel> m_listArray;
    Json m_dictionary = Json::object();
    ListPager m_pager;
    long long m_readAmount { 0 };
    long long m_notReadAmount { 0 };
    bool m_showEditButton { false };
    std::shared_ptr<VLCourseDetailCell> m_cell;
    // A reply shown before its answer: the comment's id and row, and the text sent.
    struct PendingReply {
        Json commentId;
        std::size_t index { 0 };
        std::string text;
    };
    std::optional<PendingReply> m_pendingReply;
    ObserverToken m_taskObserver;
    ObserverToken m_sendWatch;
};

}
