// The feedback sent earlier: its record, its requests (a page of the list, 3500; the reply to one
// piece, 3501), the list screen with its row, and the detail screen with the service's reply.
//
//     navigationController()->pushViewController(std::make_shared<feedbackHistoryViewController>(), true);
#pragma once

#include "core/network/BaseService.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class EmojiTextLabel;
class ImageView;
class Label;
class TableView;

// One piece of feedback as the list answer gives it.
struct feedbackHistoryMode {
    long long feedbackId { 0 };
    long long feedbackState { 0 };   // 0 not replied; the reply is asked for only when 1
    std::string feedbackTime;
    std::string feedbackType;
    std::string feedbackUrl;         // "" without a picture
    std::string feedbackContent;     // may hold HTML tags and emotion codes

    static feedbackHistoryMode initWithDic(const Json& dic);
};

class feedbackHistoryService : public BaseService {
public:
    static constexpr RequestTagValue listTag = 3500;
    static constexpr RequestTagValue detailTag = 3501;
    using BaseService::BaseService;

    // GET "infor/getFeedBackList?imei=…&userId=…&userType=…&pageNo=…".
    void getService(const std::string& imei, long long userId, long long userType, int pageNo);
    // GET "infor/getFeedBackDetail?imei=…&userId=…&userType=…&fId=…".
    void getDetailService(const std::string& imei, long long userId, long long userType, long long fId);
};

// Feedback text as it is shown: emotion codes as pictures from "emotionImage.plist".
std::shared_ptr<EmojiTextLabel> makeFeedbackTextLabel(const Rect& frame, double fontSize);

class feedbackHistoryTableViewCell : public TableViewCell {
public:
    static constexpr const char* identifier = "cell";
    static constexpr double bandHeight = 10;
    explicit feedbackHistoryTableViewCell(std::string reuseIdentifier = identifier);

    // 100 without a picture, 200 with one.
    static double heightFor(const feedbackHistoryMode& record);
    void show(const feedbackHistoryMode& record);

    std::shared_ptr<Label> title;
    std::shared_ptr<Label> timeTitle;
    std::shared_ptr<EmojiTextLabel> content;
    std::shared_ptr<ImageView> Image;
    std::shared_ptr<Button> Isfeedback;
    std::shared_ptr<Label> sperateLine;
    long long feedbackState { 0 };
};

class feedbackHistoryViewController : public BaseViewController,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public BaseServiceDelegate,
                                      public ListPagerOwner {
public:
    static constexpr const char* kTitle = "反馈记录";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    void viewDidLoad() override;

    const std::vector<feedbackHistoryMode>& feedbackHistoryArr() const { return m_feedbackHistoryArr; }
    const ListPager& listPager() const override { return m_pager; }
    const std::shared_ptr<TableView>& tTableView() const { return m_tableView; }
    // The footer's pull: the page after the last one that brought records, unless a page is under way.
    void loadMore();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView&) override { return 1; }
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    void askPage(const ListPager::Ask& ask);

    std::vector<feedbackHistoryMode> m_feedbackHistoryArr;
    // The page moves on only after a page that brought records: a failed or empty pull asks the
    // same page again.
    ListPager m_pager;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<feedbackHistoryService> m_feedbackHisService;
};

class feedbackDetailViewController : public BaseViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public BaseServiceDelegate {
public:
    static constexpr const char* kTitle = "反馈详情";
    static constexpr const char* kWaiting = "  待回复.....";

    void setModelData(feedbackHistoryMode record) { m_modelData = std::move(record); }
    const feedbackHistoryMode& modelData() const { return m_modelData; }

    void viewDidLoad() override;

    // The rows: the reply name, the reply time, then the reply's items ({"type", "content"}).
    const std::vector<Json>& feedbackContentArr() const { return m_feedbackContentArr; }
    const std::shared_ptr<View>& HeadView() const { return m_headView; }
    const std::shared_ptr<TableView>& tTableView() const { return m_tableView; }
    const std::shared_ptr<Label>& waitingText() const { return m_waiting; }
    std::shared_ptr<Label> ttitle;
    std::shared_ptr<Label> timeTitle;
    std::shared_ptr<EmojiTextLabel> content;
    std::shared_ptr<ImageView> Image;
    std::shared_ptr<Label> replyName;
    std::shared_ptr<Label> replyTime;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView&) override { return 1; }
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    void buildHeadView();
    // The view of row `row`, made afresh.
    std::shared_ptr<View> rowView(std::size_t row) const;

    feedbackHistoryMode m_modelData;
    std::vector<Json> m_feedbackContentArr;
    std::shared_ptr<View> m_headView;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<Label> m_waiting;
    std::shared_ptr<feedbackHistoryService> m_feedbackHisService;
};

}
