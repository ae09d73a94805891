// RankListController: what the score and the growth ranking lists share: the cached first page
// shown at once, page 1 replacing list and cache, one load-more at a time up to the user type's
// last page (the paging state is one ListPager: a failed page is asked again by the next pull-up), and the own-values header row above the ranked rows. The two lists say which pages
// they ask for, where their own values come from and how a row is filled.
//
//     class RankingViewController : public RankListController { ... };
//     scrollView->addSubview(list->view());   // placing the view starts the list
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "widgets/screens/InteractionBaseViewController.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class RankService;
class RankingCell;
class TableView;

class RankListController : public InteractionBaseViewController,
                           public TableViewDataSource,
                           public TableViewDelegate,
                           public BaseServiceDelegate,
                           public ListPagerOwner {
public:
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    static constexpr double kHeaderRowHeight = 100;
    static constexpr double kRecordRowHeight = 72;

    // What tells the two lists apart.
    struct Kind {
        const char* headerPicture;
        // "我的排名：%d    我的积分：%d" and the like.
        const char* headerFormat;
        // The user-defaults keys of the own rank and value, "%d%d" for the user type and id.
        const char* rankKey;
        const char* valueKey;
    };

    explicit RankListController(const Kind& kind);
    ~RankListController() override;

    void viewDidLoad() override;
    // Inside the ranking screen the list leaves the bar's buttons to it.
    void viewWillAppear(bool animated) override;
    void initUiView() override;

    // Asks for page 1 again.
    void getData();
    // The footer's load-more.
    void footerRefreshing();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const std::shared_ptr<TableView>& table() const { return m_table; }
    const Json& tableData() const { return m_tableData; }
    int userCurRank() const { return m_userCurRank; }
    // The own score (score list) or growth value (growth list).
    int userCurValue() const { return m_userCurValue; }
    const std::shared_ptr<RankService>& rankService() const { return m_rankService; }
    const ListPager& listPager() const override { return m_pager; }

    // The header row's text for a rank and a value, and the ranges shown in red.
    static std::string headerText(const char* format, int rank, int value);
    // The last page a list of this user type loads: 10 for teachers, 5 for everyone else.
    static int lastPage(int userType) { return userType == 1 ? 10 : 5; }
    // The user-defaults key of one of the own values.
    static std::string ownValueKey(const char* format, int userType, int userId);

protected:
    // Sends the request of `page` through the service; its answer comes with tag `pageTag()`.
    virtual void requestPage(RankService& service, int page) = 0;
    virtual int pageTag() const = 0;
    // Asks for the own values; their answer goes to takeOwnValues.
    virtual void getUserRankData() = 0;
    // The records of a page as the list keeps and stores them.
    virtual Json keptRecords(const Json& page) const { return page; }
    virtual void fillRow(RankingCell& cell, const Json& record, int position) = 0;

    // New own values: kept, written to the user defaults and shown.
    void takeOwnValues(int rank, int value);
    // Whether a late answer still may change what the list shows.
    bool isShowing() const;
    std::weak_ptr<RankListController> weakList();

private:
    void send(const ListPager::Ask& ask);
    void pageAnswered(const ListPager::Ask& ask, const Json& result);
    std::shared_ptr<TableViewCell> headerCell() const;
    int userId() const;

    const Kind& m_kind;
    std::shared_ptr<TableView> m_table;
    std::shared_ptr<RankService> m_rankService;
    ListPager m_pager;
    Json m_tableData = Json::array();
    int m_userCurRank { 0 };
    int m_userCurValue { 0 };
};

}
