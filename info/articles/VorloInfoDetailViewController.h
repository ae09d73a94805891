// VorloInfoDetailViewController: one information article: title, time and source, the body in a
// web view, the collect and share bar, the extra box the server may attach (title, QR picture,
// description, link line), the comments with a pull-up for more, and the comment bar (one new
// comment per 20 seconds per article). Links of the body open on the article link page; only web
// addresses (http, https) leave the article, from the body, the box's link or its QR picture.
//
//     auto article = std::make_shared<VorloInfoDetailViewController>(88, "pictures/ad.jpg");
//     navigationController()->pushViewController(article, true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/RequestTag.h"
#include "widgets/screens/VorloNoticeBaseViewController.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/WebViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class ActivityView;
class AddInfoCommentService;
class Button;
class CommentListCell;
class GetInfoCommentService;
class GetInfoDetailService;
class ImageView;
class InfoDetailService;
class Label;
class ScrollView;
class WebView;

class VorloInfoDetailViewController : public VorloNoticeBaseViewController,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public WebViewDelegate,
                                      public ActionSheetDelegate,
                                      public BaseServiceDelegate,
                                      public ListPagerOwner {
public:
    static constexpr const char* kTitle = "Vorlo资讯";
    static constexpr const char* kPageName = "资讯详情";
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    static constexpr const char* kNetworkFailure = "获取数据失败，请检查网络连接";
    static constexpr const char* kBoxFailure = "数据获取失败，请检查网络连接";
    static constexpr RequestTagValue collectTag = 30;
    static constexpr std::int64_t collectInfoType = 6;
    static constexpr double shareBarHeight = 50;
    static constexpr std::size_t linkTitleLimit = 10;

    VorloInfoDetailViewController(std::int64_t inforId, std::string inforLogoUrl);
    ~VorloInfoDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getData();
    void loadData();
    // Asks `ask`'s page of comments.
    void loadCommentData(const ListPager::Ask& ask);
    void footerRefreshing();
    void infoLinkClickLoadData();
    void addShareAndCollectView();
    void creatInfoErWeiMaView(const Json& box);
    void createCommentTitle();
    void creatTable();
    void reloadDataAndScroll();
    // The link's own text in the article's content after the address, cut at 10 with "......".
    std::string titleForVideoByUrlString(const std::string& url) const;
    void sendBtnClicked() override;
    bool isSending() const override;
    void btnCollectClickAction();
    void btnShareClickAction();
    void longPress();
    void tap();

    // Only web addresses (http and https) leave the article.
    static bool isWebLink(const std::string& url);
    // Fills an article's comment row from its record; answers the row's height.
    static double fillCommentCell(CommentListCell& cell, const Json& record);

    // WebViewDelegate
    bool shouldStartLoadWithRequest(WebView& webView, const HttpRequest& request, WebViewNavigationType type) override;
    void webViewDidFinishLoad(WebView& webView) override;
    // ActionSheetDelegate
    void clickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView&) override { return 1; }
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    std::int64_t infoId() const { return m_infoId; }
    const std::string& inforLogoUrl() const { return m_inforLogoUrl; }
    const Json& infoDetailDic() const { return m_infoDetailDic; }
    const std::string& firstText() const { return m_firstText; }
    bool isAlreadyCollection() const { return m_isAlreadyCollection; }
    const std::string& skipLinkAddress() const { return m_skipLinkAddress; }
    const Json& commentArr() const { return m_commentArr; }
    std::int64_t amount() const { return m_amount; }
    // The pages of the comments.
    const ListPager& listPager() const override { return m_pager; }
    const std::shared_ptr<ScrollView>& infoScrollView() const { return m_infoScrollView; }
    const std::shared_ptr<Label>& infoTitleLabel() const { return m_infoTitleLabel; }
    const std::shared_ptr<Label>& sendTimeLabel() const { return m_sendTimeLabel; }
    const std::shared_ptr<Label>& sourceLabel() const { return m_sourceLabel; }
    const std::shared_ptr<WebView>& infoWeb() const { return m_infoWeb; }
    const std::shared_ptr<View>& shareView() const { return m_shareView; }
    const std::shared_ptr<Button>& btnCollect() const { return m_btnCollect; }
    const std::shared_ptr<Button>& btnShare() const { return m_btnShare; }
    const std::shared_ptr<ImageView>& erWeiMaImage() const { return m_erWeiMaImage; }
    const std::shared_ptr<Label>& introduceLabel() const { return m_introduceLabel; }
    const std::shared_ptr<Label>& linkLabel() const { return m_linkLabel; }
    const std::shared_ptr<View>& holderView() const { return m_holderView; }
    const std::shared_ptr<Label>& commentLabel() const { return m_commentLabel; }
    const std::shared_ptr<ActivityView>& progress() const { return m_progress; }

private:
    std::weak_ptr<VorloInfoDetailViewController> weakSelf();
    void buildLayout();
    void detailAnswered(const Json& result);
    void commentsAnswered(const ListPager::Ask& ask, const Json& result);
    void commentSaved(const Json* result);
    void collectAnswered(const Json& result);
    void shareAnswered(const Json& result);
    void boxAnswered(const Json* result);
    void recogniseCode();
    // Reports the follow and opens the address outside the app.
    void follow(const std::string& address);
    // The view under which the comment block starts: the link line when the box was built, else the share bar.
    double commentAnchorBottom() const;
    void restoreComment();
    // The request of the busy flag (the share address; the comment and the collect go through the
    // ledger of sends).
    static bool isOwnAction(int tag);
    // The ledger's keys of the comment on the article and of its collect; the send button and the
    // collect button are off while theirs is out, from this detail or another of the article.
    std::string commentKey() const;
    std::string collectKey() const;
    bool isCollecting() const;

    std::int64_t m_infoId { 0 };
    std::string m_inforLogoUrl;
    std::string m_detailTitle { kTitle };
    Json m_infoDetailDic = Json::object();
    std::string m_firstText;
    bool m_isAlreadyCollection { false };
    std::string m_skipLinkAddress;
    Json m_commentArr = Json::array();
    std::vector<double> m_commentHeights;
    std::int64_t m_amount { 0 };
    ListPager m_pager;
    // The comment sent and not yet answered, put back into an empty bar when it is refused.
    std::optional<std::string> m_sentComment;
    bool m_bodyLoaded { false };

    std::shared_ptr<GetInfoDetailService> m_getInfoDetailService;
    std::shared_ptr<InfoDetailService> m_inforDetailService;
    std::shared_ptr<Timer> m_boxTimer;
    std::shared_ptr<CommentListCell> m_measuringCell;

    std::shared_ptr<ScrollView> m_infoScrollView;
    std::shared_ptr<Label> m_infoTitleLabel;
    std::shared_ptr<Label> m_sendTimeLabel;
    std::shared_ptr<Label> m_sourceLabel;
    std::shared_ptr<WebView> m_infoWeb;
    std::shared_ptr<View> m_shareView;
    std::shared_ptr<Button> m_btnCollect;
    std::shared_ptr<Button> m_btnShare;
    std::shared_ptr<ImageView> m_erWeiMaImage;
    std::shared_ptr<Label> m_introduceLabel;
    std::shared_ptr<Label> m_linkLabel;
    std::shared_ptr<View> m_holderView;
    std::shared_ptr<Label> m_commentLabel;
    std::shared_ptr<ActivityView> m_progress;
};

}
