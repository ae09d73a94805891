// ActivityMessageView: one page of the activity messages: the comments (kind 1) or the praises
// (kind 0) others gave the user's works, page by page with pull-down and pull-up, an empty state
// on an empty first page. A tap on a comment row, or on any row's work part, goes to its delegate.
//
//     auto page = ActivityMessageView::create(frame);
//     page->setCellClickDelegate(screen);
//     page->startLoadData(ActivityMessageView::commentMessages);
#pragma once

#include "activities/messages/ActivityMessageDelegate.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {

class ActivityMessageCell;
class ActivityMessageService;
class ImageView;
class Label;
class VLLoadingAnimationView;

class ActivityMessageView : public TableView, public TableViewDataSource, public TableViewDelegate, public BaseServiceDelegate {
public:
    static constexpr int praiseMessages = 0;
    static constexpr int commentMessages = 1;
    static constexpr const char* kEmptyText = "亲，这里还什么都木有哦~~";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    explicit ActivityMessageView(const Rect& frame);
    ~ActivityMessageView() override;
    // The page wired to itself (a view takes its delegates only once it is shared).
    static std::shared_ptr<ActivityMessageView> create(const Rect& frame);

    // Shows the loading animation and loads page 1 of the kind.
    void startLoadData(int messageType);
    void tableHeaderRefresh();
    void tableFooterLoad();

    std::shared_ptr<ActivityMessageDelegate> cellClickDelegate() const { return m_cellClickDelegate.lock(); }
    void setCellClickDelegate(std::weak_ptr<ActivityMessageDelegate> delegate) { m_cellClickDelegate = std::move(delegate); }

    // The table's own questions beside the data source's answers of the same names.
    using TableView::cellForRowAtIndexPath;
    using TableView::numberOfRowsInSection;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int messageType() const { return m_messageType; }
    const Json& messageArr() const { return m_messageArr; }
    const ListPager& listPager() const { return m_pager; }
    const std::shared_ptr<ImageView>& emptyImage() const { return m_img; }
    const std::shared_ptr<Label>& emptyTitle() const { return m_title; }
    const std::shared_ptr<VLLoadingAnimationView>& loadingView() const { return m_loadingView; }

private:
    void setUp();
    void load(const ListPager::Ask& ask);
    void showEmptyState();
    void removeEmptyState();
    const Json* record(int row) const;
    void workTapped(int row);

    int m_messageType { commentMessages };
    Json m_messageArr = Json::array();
    // An empty later page counts too: the next pull-up asks for the page after it.
    ListPager m_pager { 1, ListPager::Advance::OnSuccess };
    std::shared_ptr<ActivityMessageService> m_messageService;
    std::shared_ptr<ActivityMessageCell> m_modeCell;
    std::shared_ptr<VLLoadingAnimationView> m_loadingView;
    std::shared_ptr<ImageView> m_img;
    std::shared_ptr<Label> m_title;
    std::weak_ptr<ActivityMessageDelegate> m_cellClickDelegate;
};

}
