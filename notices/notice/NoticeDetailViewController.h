// NoticeDetailViewController: one notice: its head (title, top badge, time and source, delete
// button for its sender), its content as text blocks and pictures, browse counts, the readers'
// avatars for users with the notice edit right (opening the read records), and the comment thread
// with replies, which the comment bar extends. The sender switches each comment's visibility.
//
// Its delete reaches the lists through the road of record changes (RecordChanges).
//
//     auto detail = std::make_shared<NoticeDetailViewController>(Json(5003));
#pragma once

#include "notices/notice/VLNoticeContentCellDelegate.h"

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

class Button;
class GetNoticeDetailService;
class ImageView;
class Label;
class TableViewCell;
class VLNoticeContentCell;
class View;

class NoticeDetailViewController : public VorloNoticeBaseViewController,
                                   public VLNoticeContentCellDelegate,
                                   public TableViewDataSource,
                                   public TableViewDelegate,
                                   public BaseServiceDelegate,
                                   public ListPagerOwner {
public:
    static constexpr const char* kPageName = "通知详情";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    static constexpr const char* kNoMore = "没有更多数据啦";

    // The notice id, a number or a text.
    explicit NoticeDetailViewController(Json noticeId);
    ~NoticeDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void initUiView();
    void getData();
    void updateNoticeDetail(const Json& answer);
    void addCommentView();
    void showBrowseRecord();
    // Asks `ask`'s page of comments.
    void getNoticeComment(const ListPager::Ask& ask);
    void headerRereshing();
    void footerRereshing();
    static Json sortCommentDataByCommentType(const Json& page);
    void updateNoticeComment(const Json& comments, long long amount);
    void sendBtnClicked() override;
    bool isSending() const override;
    void commentReplyButtonClick(Button& sender);
    void commentEditButtonClick(Button& sender);
    void deleteButtonClickAction();
    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;

    // VLNoticeContentCellDelegate
    void refreshPictureHeight(double height, long long index) override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;


    const Json& noticeId() const { return m_noticeId; }
    const Json& contentArr() const { return m_contentArr; }
    const Json& commentArr() const { return m_commentArr; }
    long long commentCount() const { return m_commentCount; }
    bool showEditButton() const { return m_showEditButton; }
    // The pages of the comments.
    const ListPager& listPager() const override { return m_pager; }
    const std::shared_ptr<Label>& noticeTilte() const { return m_noticeTilte; }
    const std::shared_ptr<Label>& time() const { return m_time; }
    const std::shared_ptr<ImageView>& isTop() const { return m_isTop; }
    const std::shared_ptr<Button>& deleteButton() const { return m_deleteButton; }
    const std::shared_ptr<Label>& browseAmount() const { return m_browseAmount; }
    const std::shared_ptr<Label>& commentAmount() const { return m_commentAmount; }
    const std::shared_ptr<View>& commentHead() const { return m_commentHead; }
    const std::shared_ptr<ImageView>& moreDot() const { return m_moreDot; }

private:
    std::weak_ptr<NoticeDetailViewController> weakSelf();
    void buildHead();
    void noticeAnswered(const Json& answer);
    void commentPageAnswered(const ListPager::Ask& ask, const Json& answer);
    // Result 5 tells of the other phone; other refusals say nothing.
    static void showRefusal(const Json& answer);
    void undoReply();
    void undoShare(const Json& context);
    bool canSeeRecords() const;
    // The ledger's key of this notice's delete.
    std::string deleteKey() const;
    // True while this notice's delete is out, from this detail or another: its button is off.
    bool isDeleting() const;
    // The ledger's key of a comment or reply on this notice; the send button is off while it is out.
    std::string commentKey() const;
    // The ledger's key of a comment's share switch on this notice (the empty id: what all of them
    // start with); its button is off while it is out.
    std::string shareKey(const Json& commentId) const;
    // A switch of a comment of this notice ended, here or on another detail.
    void shareAnswered(const Json& answer);

    Json m_noticeId;
    long long m_userType { 0 };
    ListPager m_pager;
    Json m_commentArr = Json::array();
    long long m_commentCount { 0 };
    bool m_showEditButton { false };
    std::string m_readLogoUrls;
    std::string m_readLogoLevel;
    long long m_readAmount { 0 };
    long long m_notReadAmount { 0 };
    long long m_departType { 0 };
    Json m_contentArr = Json::array();
    std::shared_ptr<VLNoticeContentCell> m_modeCell;
    std::shared_ptr<GetNoticeDetailService> m_getNoticeDetailService;
    ObserverToken m_sendWatch;
    // A reply shown before its answer: the comment's row and record before it, and the text sent.
    // The replied comment as it stood; it is put back by its id, wherever its row is by then.
    struct PendingReply {
        Json before;
        std::string text;
    };
    std::optional<PendingReply> m_pendingReply;

    std::shared_ptr<TableViewCell> m_contentHead;
    std::shared_ptr<Label> m_noticeTilte;
    std::shared_ptr<Label> m_time;
    std::shared_ptr<ImageView> m_isTop;
    std::shared_ptr<Button> m_deleteButton;
    std::shared_ptr<View> m_commentHeadView;
    std::shared_ptr<View> m_commentHead;
    std::shared_ptr<Label> m_browseAmount;
    std::shared_ptr<Label> m_commentAmount;
    std::shared_ptr<ImageView> m_moreDot;
};

}
