// TableView: a vertical list of sections of rows (plain or grouped) that asks its data source and
// delegate as the platform does: on a reload the sections, then per section its header and footer
// heights, its row count and its row heights; on layout a cell for each row that comes into view
// (followed by will-display), handing rows that leave the view back to the reuse pool.
//
//     table->registerClass([](const std::string& id) { return std::make_shared<NoticeCell>(id); }, "NoticeCell");
//     auto cell = table->dequeueReusableCellWithIdentifier("NoticeCell", indexPath);   // in cellForRow
//     table->reloadData();
#pragma once

#include "platform/ui/ItemTapTarget.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace vorlo {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Middle, Automatic };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableView : public ScrollView, public ItemTapTarget {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return m_style; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height) { m_rowHeight = height; }
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height) { m_sectionHeaderHeight = height; }
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height) { m_sectionFooterHeight = height; }
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { m_separatorStyle = style; }
    const Color& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& color) { m_separatorColor = color; }
    // Where each row's separator line starts and ends (left and right).
    const EdgeInsets& separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& insets) { m_separatorInset = insets; }
    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);

    // Reuse. A registered class or nib makes a cell when the pool has none for the identifier.
    void registerClass(CellFactory factory, const std::string& reuseIdentifier);
    // The nib's first object must be a TableViewCell.
    void registerNib(const std::string& nibName, const std::string& reuseIdentifier);
    // A pooled cell, or none (the older form: the caller makes one).
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier);
    // A pooled cell or a new one from the registration; none only for an unregistered identifier.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier, const IndexPath& indexPath);

    // Reloads.
    void reloadData();
    void reloadSections(const std::set<int>& sections, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    // Deletions use the rows before the update, insertions the rows after it. Outside
    // beginUpdates/endUpdates each call is an update of its own. An update whose counts do not add up
    // is logged and becomes a full reload.
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();

    // Geometry, from the last reload.
    int numberOfSections();
    int numberOfRowsInSection(int section);
    Rect rectForSection(int section);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect);

    // What is on screen now (laid out first).
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::shared_ptr<View> headerViewForSection(int section);
    std::shared_ptr<View> footerViewForSection(int section);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection. These calls tell the delegate nothing, as on the platform; tapRowAtIndexPath does.
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return { m_selected.begin(), m_selected.end() }; }
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    // Test driver: a finger tapping the row (will-select, will/did-deselect of the old row, did-select).
    void tapRowAtIndexPath(const IndexPath& indexPath);
    // A window tap: the row under the point, selected as tapRowAtIndexPath does.
    std::optional<IndexPath> itemAtTapPoint(Point point) override { return indexPathForRowAtPoint(point); }
    void tapItem(const IndexPath& indexPath) override { tapRowAtIndexPath(indexPath); }

    // Editing.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated);
    // Test drivers: a swipe across the row shows its delete button (its title is answered; none when
    // the row cannot be deleted); a tap on that button commits the deletion to the data source.
    std::optional<std::string> swipeToDeleteRowAtIndexPath(const IndexPath& indexPath);
    bool tapDeleteConfirmationButton();

protected:
    void layoutSubviews() override;
    void contentOffsetDidChange() override { setNeedsLayout(); }

private:
    struct Section {
        double top { 0 };
        double header { 0 };
        double footer { 0 };
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        double height() const;
    };
    struct Update {
        std::vector<IndexPath> deletes;
        std::vector<IndexPath> inserts;
    };

    void ensureGeometry();
    void computeGeometry();
    Section measureSection(TableViewDataSource& source, const std::shared_ptr<TableViewDelegate>& delegate, int section, double top);
    double defaultHeaderHeight(TableViewDataSource& source, int section, bool header) const;
    bool isValid(const IndexPath& indexPath) const;
    void tile();
    void tileCells(const Rect& visible);
    void tileSupplementary(const Rect& visible, bool header);
    std::shared_ptr<View> makeSupplementary(int section, bool header);
    Rect floatingHeaderFrame(int section, const Rect& visible) const;
    std::shared_ptr<TableViewCell> askCell(const IndexPath& indexPath);
    void recycle(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell);
    void recycleAll();
    void applyUpdate(Update update);
    std::optional<IndexPath> remapped(IndexPath path, const Update& update) const;
    void layoutTableViews();

    TableViewStyle m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;
    double m_rowHeight { 44 };
    double m_sectionHeaderHeight;
    double m_sectionFooterHeight;
    TableViewCellSeparatorStyle m_separatorStyle { TableViewCellSeparatorStyle::SingleLine };
    Color m_separatorColor { Color::rgb(200, 199, 204) };
    EdgeInsets m_separatorInset { 0, 15, 0, 0 };
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    std::shared_ptr<View> m_backgroundView;

    std::map<std::string, CellFactory> m_factories;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reusePool;

    bool m_geometryValid { false };
    std::vector<Section> m_sections;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visibleCells;
    std::map<int, std::shared_ptr<View>> m_visibleHeaders;
    std::map<int, std::shared_ptr<View>> m_visibleFooters;
    std::set<IndexPath> m_selected;
    int m_updateDepth { 0 };
    Update m_pending;

    bool m_allowsSelection { true };
    bool m_allowsMultipleSelection { false };
    bool m_editing { false };
    std::optional<IndexPath> m_deleteConfirmation;
};

}
