// ActivityWorkDetailViewController: one work of a class activity: the work at the top (the work
// cell in its detail layout as the table's header) and its comments and replies below, page by
// page, with a marker row between the comments written after the activity's end and the earlier
// ones. From here the user praises, collects, shares, opens the author's works, views the pictures
// or plays the video, comments and replies to another user's comment.
//
//     Json work = row;                 // "isOver" from an activity list; "fromComment" to focus the bar
//     navigation->pushViewController(std::make_shared<ActivityWorkDetailViewController>(work), true);
#pragma once

#include "activities/works/ActivityImageClickDelegate.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "widgets/screens/VorloNoticeBaseViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class ActivityWorkCell;
class ActivityWorkServoce;
class Button;
class CommentListCell;

class ActivityWorkDetailViewController : public VorloNoticeBaseViewController,
                                         public ActivityImageClickDelegate,
                                         public TableViewDataSource,
                                         public TableViewDelegate,
                                         public BaseServiceDelegate,
                                         public ListPagerOwner {
public:
    static constexpr const char* kTimeLineNib = "ActivityCommentTimeLine";
    static constexpr const char* kHint = "评论";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr std::int64_t commentLimit = 140;
    static constexpr double timeLineRowHeight = 54;

    explicit ActivityWorkDetailViewController(Json workInfo);
    ~ActivityWorkDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void initWorkHeaderView();
    void tableHeaderRefresh();
    void tableFooterLoad();

    // The header's buttons.
    void praiseAction();
    void commentAction();
    void collectAction();
    void shareAction();
    void userAction();
    void imageClickAction(View& tapped, const std::optional<IndexPath>& index) override;
    void playVideo(const std::string& videoUrl, const std::string& videoName);

    void sendBtnClicked() override;
    void changeKeyBoard(const Notification& notification) override;
    void hideKeyBoard(const Notification& notification) override;
    void emotionSwitchAction(Button& sender) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    const Json& workInfo() const { return m_workInfo; }
    const Json& commentArr() const { return m_commentArr; }
    const std::shared_ptr<ActivityWorkCell>& workCell() const { return m_workCell; }
    const std::shared_ptr<TableViewCell>& timeLimeCell() const { return m_timeLimeCell; }
    const std::shared_ptr<Button>& tapButton() const { return m_tapButton; }
    const Json& curCommentInfo() const { return m_curCommentInfo; }
    bool isAddComment() const { return m_isAddComment; }
    bool isActivityOver() const { return m_isActivityOver; }
    bool hasTimeLine() const { return m_hasTimeLine; }
    bool isFromComment() const { return m_isFromComment; }
    bool isCurrentUser() const { return m_isCurrentUser; }
    // What the bar would send now (a comment on this work, or a reply to the chosen comment) is on
    // its way, from here or another screen.
    bool isSending() const override;
    const ListPager& listPager() const override { return m_pager; }

    static bool isTimeLine(const Json& row);

private:
    std::shared_ptr<ActivityWorkDetailViewController> self();
    // A delegate for one request that hands its answer back with `sent`; kept in a variable until
    // the request is sent (services hold their delegate weakly).
    std::shared_ptr<BaseServiceDelegate> carrier(Json sent);
    bool hasLeft() const { return !navigationController(); }
    // The bar answers a chosen comment.
    bool isReplying() const;
    // The ledger's key of what the bar would send now.
    std::string sendKey() const;
    void loadPhotoData(const ListPager::Ask& ask);
    void detailAnswered(const Json& result);
    void commentPageAnswered(const ListPager::Ask& ask, const Json& result);
    void commentSent(const Json& result);
    void sendMark(bool collect);
    void markAnswered(const Json& result, bool collect);
    void shareAnswered(const Json& result);
    void refreshHeader();
    // Fills a comment cell from its record; the row height.
    double fillCommentCell(CommentListCell& cell, const Json& comment);
    const Json& row(int index) const;

    Json m_workInfo;
    std::shared_ptr<ActivityWorkCell> m_workCell;
    std::shared_ptr<ActivityWorkServoce> m_workService;
    Json m_commentArr = Json::array();
    // The comment pages; an empty page moves on too.
    ListPager m_pager { 1, ListPager::Advance::OnSuccess };
    Json m_curCommentInfo;
    bool m_isCurrentUser { false };
    bool m_hasTimeLine { false };
    std::shared_ptr<TableViewCell> m_timeLimeCell;
    std::shared_ptr<CommentListCell> m_sizingCommentCell;
    bool m_isFromComment { false };
    bool m_focusOnAppear { false };
    bool m_isActivityOver { false };
    bool m_isAddComment { true };
    // The comment on its way from here was a comment (not a reply).
    bool m_sentIsAddComment { true };
    std::shared_ptr<Button> m_tapButton;
    ObserverToken m_markWatch;
};

}
