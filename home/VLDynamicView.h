// VLDynamicView: the home page's dynamics section: a strip of seven tab rows (six kinds of class
// news and a next-batch row) beside a list of at most three entries of the selected kind, with a
// red badge per kind for what is new since its tab was last opened. It loads kind 0 and the
// badges when made; loading, paging and the stored last-opened times are its own.
//
//     auto dynamics = VLDynamicView::initWithFrame({});
//     dynamics->setFrame({ 0, bottom, Screen::main().size().width, dynamics->viewHeight() });
//     dynamics->setDelegate(page);
#pragma once

#include "home/VLDynamicViewDelegate.h"

#include "core/network/ListPager.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class VLDynamicView : public View, public TableViewDataSource, public TableViewDelegate {
public:
    // The seven tab rows; row 6 pages through the entries.
    static constexpr int kTabCount = 7;
    static constexpr int kNextBatchRow = 6;
    static constexpr int kShownRows = 3;

    // Builds both tables and the tab records, then asks for kind 0 and for the badges.
    static std::shared_ptr<VLDynamicView> initWithFrame(const Rect& frame);
    explicit VLDynamicView(const Rect& frame);

    double viewHeight() const { return m_viewHeight; }
    std::shared_ptr<VLDynamicViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLDynamicViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Loads the list of the kind shown, unless a list request runs.
    void updateData();
    // Asks for the badge counts with the stored last-opened times.
    void updateRedState();

    // The tab strip's width by screen width, and the content rows' height.
    static double tabWidth();
    static double contentRowHeight();

    const std::shared_ptr<TableView>& tabTable() const { return m_tabTable; }
    const std::shared_ptr<TableView>& contentTable() const { return m_contentTable; }
    // The seven tab records ("bg", "title", "icon", "msgCount").
    const Json& tabRecords() const { return m_tabRecords; }
    const Json& shownEntries() const { return m_shownEntries; }
    const Json& allEntries() const { return m_allEntries; }
    int selectedRow() const { return m_selectedRow; }
    int dynamicType() const { return m_dynamicType; }
    int batchPage() const { return m_batchPage; }
    // The list of the kind shown ("type" in its query); one list request at a time.
    const ListPager& listPager() const { return m_pager; }
    // The server time of the last badge answer, as received (the empty text until one arrives).
    const Json& currentTime() const { return m_currentTime; }

    // The user-defaults key of a kind's last-opened time (0 to 5).
    static std::string lastUpdateKey(int kind);

    // Data source and delegate of both tables.
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    void build();
    void listAnswered(const ListPager::Ask& ask, const Json& answer);
    void listFailed(const ListPager::Ask& ask);
    // Whether the answer of `ask` counts: an answer for a kind that is no longer the one chosen
    // asks for the chosen one instead.
    bool stillChosen(const ListPager::Ask& ask);
    void redAnswered(const Json& answer);
    void showEmptyList();
    void hideEmptyList();
    void nextBatch();
    void selectKind(int row);
    std::shared_ptr<TableViewCell> tabCell(TableView& tableView, int row);

    std::shared_ptr<TableView> m_tabTable;
    std::shared_ptr<TableView> m_contentTable;
    std::shared_ptr<View> m_emptyView;
    Json m_tabRecords = Json::array();
    Json m_allEntries = Json::array();
    Json m_shownEntries = Json::array();
    int m_selectedRow { 0 };
    int m_dynamicType { 0 };
    // The kind the listed entries are of: a tap opens an entry as its own kind, also while the
    // list of a newly chosen kind is on its way.
    int m_entriesKind { 0 };
    int m_batchPage { 0 };
    ListPager m_pager;
    Json m_currentTime = "";
    double m_viewHeight { 0 };
    std::weak_ptr<VLDynamicViewDelegate> m_delegate;
};

}
