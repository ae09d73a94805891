#include "platform/ui/TableView.h"

#include "platform/ui/AttributedLabel.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Nib.h"

#include <algorithm>
#include <utility>

namespace vorlo {

namespace {

constexpr const char* kTag = "TableView";

int countBefore(const std::vector<IndexPath>& paths, int section, int row)
{
    return static_cast<int>(std::count_if(paths.begin(), paths.end(),
        [&](const IndexPath& p) { return p.section == section && p.row < row; }));
}

int countIn(const std::vector<IndexPath>& paths, int section)
{
    return static_cast<int>(std::count_if(paths.begin(), paths.end(), [&](const IndexPath& p) { return p.section == section; }));
}

}

double TableView::Section::height() const
{
    double rows = rowTops.empty() ? 0 : rowTops.back() + rowHeights.back() - rowTops.front();
    return header + rows + footer;
}

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame)
    , m_style(style)
    , m_sectionHeaderHeight(style == TableViewStyle::Plain ? 22 : 18)
    , m_sectionFooterHeight(style == TableViewStyle::Plain ? 22 : 18)
{
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Plain ? Color::whiteColor() : Color::rgb(239, 239, 244));
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    m_delegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (m_tableHeaderView)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    if (m_tableHeaderView)
        addSubview(m_tableHeaderView);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (m_tableFooterView)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(view);
    if (m_tableFooterView)
        addSubview(m_tableFooterView);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView)
        insertSubview(m_backgroundView, 0);
    setNeedsLayout();
}

// Reuse.

void TableView::registerClass(CellFactory factory, const std::string& reuseIdentifier)
{
    m_factories[reuseIdentifier] = std::move(factory);
}

void TableView::registerNib(const std::string& nibName, const std::string& reuseIdentifier)
{
    m_factories[reuseIdentifier] = [nibName](const std::string& identifier) -> std::shared_ptr<TableViewCell> {
        Nib::Objects objects = Nib::load(nibName, nullptr);
        auto cell = objects.empty() ? nullptr : std::dynamic_pointer_cast<TableViewCell>(objects.front());
        if (cell && cell->reuseIdentifier().empty())
            cell->setReuseIdentifier(identifier);
        return cell;
    };
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier)
{
    auto it = m_reusePool.find(reuseIdentifier);
    if (it == m_reusePool.end() || it->second.empty())
        return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier, const IndexPath& indexPath)
{
    auto cell = dequeueReusableCellWithIdentifier(reuseIdentifier);
    if (!cell) {
        auto factory = m_factories.find(reuseIdentifier);
        if (factory == m_factories.end()) {
            Log::error(kTag, "no cell registered for the reuse identifier " + reuseIdentifier);
            return nullptr;
        }
        cell = factory->second(reuseIdentifier);
        if (cell && cell->reuseIdentifier().empty())
            cell->setReuseIdentifier(reuseIdentifier);
    }
    // The cell is filled at the row's frame, as it will be shown.
    if (cell && isValid(indexPath))
        cell->setFrame(rectForRowAtIndexPath(indexPath));
    return cell;
}

// Geometry.

double TableView::defaultHeaderHeight(TableViewDataSource& source, int section, bool header) const
{
    double height = header ? m_sectionHeaderHeight : m_sectionFooterHeight;
    if (m_style == TableViewStyle::Grouped)
        return height;
    std::string title = header ? source.titleForHeaderInSection(const_cast<TableView&>(*this), section)
                               : source.titleForFooterInSection(const_cast<TableView&>(*this), section);
    return title.empty() ? 0 : height;
}

TableView::Section TableView::measureSection(TableViewDataSource& source, const std::shared_ptr<TableViewDelegate>& delegate,
    int section, double top)
{
    Section s;
    s.top = top;
    auto headerHeight = delegate ? delegate->heightForHeaderInSection(*this, section) : std::nullopt;
    s.header = headerHeight ? *headerHeight : defaultHeaderHeight(source, section, true);
    auto footerHeight = delegate ? delegate->heightForFooterInSection(*this, section) : std::nullopt;
    s.footer = footerHeight ? *footerHeight : defaultHeaderHeight(source, section, false);
    int rows = std::max(0, source.numberOfRowsInSection(*this, section));
    double y = top + s.header;
    for (int row = 0; row < rows; ++row) {
        auto height = delegate ? delegate->heightForRowAtIndexPath(*this, { section, row }) : std::nullopt;
        double h = std::max(0.0, height ? *height : m_rowHeight);
        s.rowTops.push_back(y);
        s.rowHeights.push_back(h);
        y += h;
    }
    return s;
}

void TableView::computeGeometry()
{
    m_geometryValid = true;
    m_sections.clear();
    auto source = m_dataSource.lock();
    double y = m_tableHeaderView ? m_tableHeaderView->bounds().height() : 0;
    if (source) {
        auto delegate = m_delegate.lock();
        int sections = std::max(0, source->numberOfSectionsInTableView(*this));
        for (int section = 0; section < sections; ++section) {
            m_sections.push_back(measureSection(*source, delegate, section, y));
            y += m_sections.back().height();
        }
    }
    double footer = m_tableFooterView ? m_tableFooterView->bounds().height() : 0;
    setContentSize({ bounds().width(), y + footer });
}

void TableView::ensureGeometry()
{
    if (!m_geometryValid)
        computeGeometry();
}

bool TableView::isValid(const IndexPath& p) const
{
    return p.section >= 0 && p.section < static_cast<int>(m_sections.size()) && p.row >= 0
        && p.row < static_cast<int>(m_sections[static_cast<std::size_t>(p.section)].rowTops.size());
}

int TableView::numberOfSections()
{
    ensureGeometry();
    return static_cast<int>(m_sections.size());
}

int TableView::numberOfRowsInSection(int section)
{
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return 0;
    return static_cast<int>(m_sections[static_cast<std::size_t>(section)].rowTops.size());
}

Rect TableView::rectForSection(int section)
{
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    const Section& s = m_sections[static_cast<std::size_t>(section)];
    return { 0, s.top, bounds().width(), s.height() };
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& p)
{
    ensureGeometry();
    if (!isValid(p))
        return {};
    const Section& s = m_sections[static_cast<std::size_t>(p.section)];
    auto row = static_cast<std::size_t>(p.row);
    return { 0, s.rowTops[row], bounds().width(), s.rowHeights[row] };
}

Rect TableView::rectForHeaderInSection(int section)
{
    Rect all = rectForSection(section);
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    return { 0, all.y(), all.width(), m_sections[static_cast<std::size_t>(section)].header };
}

Rect TableView::rectForFooterInSection(int section)
{
    Rect all = rectForSection(section);
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    double footer = m_sections[static_cast<std::size_t>(section)].footer;
    return { 0, all.maxY() - footer, all.width(), footer };
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect)
{
    ensureGeometry();
    std::vector<IndexPath> paths;
    for (std::size_t section = 0; section < m_sections.size(); ++section) {
        const Section& s = m_sections[section];
        if (s.top >= rect.maxY() || s.top + s.height() <= rect.minY())
            continue;
        auto first = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), rect.minY());
        std::size_t row = first == s.rowTops.begin() ? 0 : static_cast<std::size_t>(first - s.rowTops.begin()) - 1;
        for (; row < s.rowTops.size() && s.rowTops[row] < rect.maxY(); ++row)
            if (s.rowTops[row] + s.rowHeights[row] > rect.minY() && s.rowHeights[row] > 0)
                paths.push_back({ static_cast<int>(section), static_cast<int>(row) });
    }
    return paths;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point)
{
    auto paths = indexPathsForRowsInRect({ point.x, point.y, 1, 1 });
    if (paths.empty() || point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    return paths.front();
}

// Reloads and updates.

void TableView::recycle(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell)
{
    cell->removeFromSuperview();
    if (auto delegate = m_delegate.lock())
        delegate->didEndDisplayingCell(*this, *cell, indexPath);
    if (!cell->reuseIdentifier().empty())
        m_reusePool[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycleAll()
{
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (auto& [path, cell] : cells)
        recycle(path, cell);
    for (auto* supplementary : { &m_visibleHeaders, &m_visibleFooters }) {
        for (auto& [section, view] : *supplementary)
            view->removeFromSuperview();
        supplementary->clear();
    }
}

void TableView::reloadData()
{
    recycleAll();
    m_selected.clear();
    m_deleteConfirmation.reset();
    m_pending = {};
    computeGeometry();
    setNeedsLayout();
}

void TableView::reloadSections(const std::set<int>& sections, TableViewRowAnimation)
{
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (!sections.contains(it->first.section)) {
            ++it;
            continue;
        }
        auto [path, cell] = *it;
        it = m_visibleCells.erase(it);
        recycle(path, cell);
    }
    for (auto* supplementary : { &m_visibleHeaders, &m_visibleFooters })
        for (int section : sections)
            if (auto found = supplementary->find(section); found != supplementary->end()) {
                found->second->removeFromSuperview();
                supplementary->erase(found);
            }
    computeGeometry();
    setNeedsLayout();
    layoutIfNeeded();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    for (const IndexPath& path : indexPaths)
        if (auto found = m_visibleCells.find(path); found != m_visibleCells.end()) {
            auto cell = found->second;
            m_visibleCells.erase(found);
            recycle(path, cell);
        }
    computeGeometry();
    setNeedsLayout();
    layoutIfNeeded();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    beginUpdates();
    m_pending.inserts.insert(m_pending.inserts.end(), indexPaths.begin(), indexPaths.end());
    endUpdates();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    beginUpdates();
    m_pending.deletes.insert(m_pending.deletes.end(), indexPaths.begin(), indexPaths.end());
    endUpdates();
}

void TableView::beginUpdates()
{
    if (m_updateDepth++ == 0)
        m_pending = {};
}

void TableView::endUpdates()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    applyUpdate(std::exchange(m_pending, {}));
}

std::optional<IndexPath> TableView::remapped(IndexPath path, const Update& update) const
{
    if (std::find(update.deletes.begin(), update.deletes.end(), path) != update.deletes.end())
        return std::nullopt;
    path.row -= countBefore(update.deletes, path.section, path.row);
    auto inserts = update.inserts;
    std::sort(inserts.begin(), inserts.end());
    for (const IndexPath& inserted : inserts)
        if (inserted.section == path.section && inserted.row <= path.row)
            ++path.row;
    return path;
}

void TableView::applyUpdate(Update update)
{
    std::sort(update.deletes.begin(), update.deletes.end());
    update.deletes.erase(std::unique(update.deletes.begin(), update.deletes.end()), update.deletes.end());
    std::vector<int> before;
    for (const Section& s : m_sections)
        before.push_back(static_cast<int>(s.rowTops.size()));
    bool valid = std::all_of(update.deletes.begin(), update.deletes.end(), [&](const IndexPath& p) { return isValid(p); });
    computeGeometry();
    valid = valid && m_sections.size() == before.size();
    for (std::size_t s = 0; valid && s < before.size(); ++s) {
        int section = static_cast<int>(s);
        int expected = before[s] - countIn(update.deletes, section) + countIn(update.inserts, section);
        valid = expected == static_cast<int>(m_sections[s].rowTops.size());
    }
    if (!valid) {
        Log::error(kTag, "the row counts after an update do not match the rows inserted and deleted; reloading");
        reloadData();
        return;
    }
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
    for (auto& [path, cell] : m_visibleCells) {
        if (auto moved = remapped(path, update))
            cells[*moved] = cell;
        else
            recycle(path, cell);
    }
    m_visibleCells = std::move(cells);
    std::set<IndexPath> selected;
    for (const IndexPath& path : m_selected)
        if (auto moved = remapped(path, update))
            selected.insert(*moved);
    m_selected = std::move(selected);
    m_deleteConfirmation.reset();
    setNeedsLayout();
    layoutIfNeeded();
}

// Tiling.

std::shared_ptr<TableViewCell> TableView::askCell(const IndexPath& indexPath)
{
    auto source = m_dataSource.lock();
    auto cell = source ? source->cellForRowAtIndexPath(*this, indexPath) : nullptr;
    if (!cell)
        Log::error(kTag, "the data source gave no cell for row " + indexPath.description());
    return cell;
}

void TableView::layoutSubviews()
{
    ensureGeometry();
    if (contentSize().width != bounds().width())
        setContentSize({ bounds().width(), contentSize().height });
    tile();
}

void TableView::layoutTableViews()
{
    if (m_backgroundView)
        m_backgroundView->setFrame({ contentOffset(), bounds().size });
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame({ 0, 0, bounds().width(), m_tableHeaderView->bounds().height() });
    if (m_tableFooterView) {
        double height = m_tableFooterView->bounds().height();
        m_tableFooterView->setFrame({ 0, contentSize().height - height, bounds().width(), height });
    }
}

void TableView::tile()
{
    layoutTableViews();
    Rect visible = bounds();
    tileCells(visible);
    tileSupplementary(visible, true);
    tileSupplementary(visible, false);
}

void TableView::tileCells(const Rect& visible)
{
    std::vector<IndexPath> wanted = indexPathsForRowsInRect(visible);
    std::set<IndexPath> keep(wanted.begin(), wanted.end());
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (keep.contains(it->first)) {
            ++it;
            continue;
        }
        auto [path, cell] = *it;
        it = m_visibleCells.erase(it);
        recycle(path, cell);
    }
    for (const IndexPath& path : wanted) {
        auto found = m_visibleCells.find(path);
        std::shared_ptr<TableViewCell> cell = found != m_visibleCells.end() ? found->second : nullptr;
        bool fresh = !cell;
        if (fresh && !(cell = askCell(path)))
            continue;
        cell->setFrame(rectForRowAtIndexPath(path));
        if (!fresh)
            continue;
        m_visibleCells[path] = cell;
        cell->setSelected(m_selected.contains(path), false);
        cell->setEditing(m_editing, false);
        insertSubview(cell, m_backgroundView ? 1 : 0);
        if (auto delegate = m_delegate.lock())
            delegate->willDisplayCell(*this, *cell, path);
    }
}

Rect TableView::floatingHeaderFrame(int section, const Rect& visible) const
{
    const Section& s = m_sections[static_cast<std::size_t>(section)];
    double y = s.top;
    // Plain tables keep the header of the section at the top in view until the section's end.
    if (m_style == TableViewStyle::Plain) {
        double top = visible.minY() + contentInset().top;
        y = std::max(y, std::min(top, s.top + s.height() - s.footer - s.header));
    }
    return { 0, y, visible.width(), s.header };
}

std::shared_ptr<View> TableView::makeSupplementary(int section, bool header)
{
    auto delegate = m_delegate.lock();
    std::shared_ptr<View> view;
    if (delegate)
        view = header ? delegate->viewForHeaderInSection(*this, section) : delegate->viewForFooterInSection(*this, section);
    if (view)
        return view;
    auto source = m_dataSource.lock();
    std::string title;
    if (source)
        title = header ? source->titleForHeaderInSection(*this, section) : source->titleForFooterInSection(*this, section);
    if (title.empty())
        return nullptr;
    auto label = std::make_shared<AttributedLabel>();
    // The title starts 15 points in, as the rows' text does.
    label->setTextInsets({ 0, 15, 0, 15 });
    label->setFont(Font::boldSystemFont(m_style == TableViewStyle::Plain ? 17 : 14));
    label->setTextColor(m_style == TableViewStyle::Plain ? Color::black() : Color::rgb(109, 109, 114));
    label->setText(title);
    label->setBackgroundColor(m_style == TableViewStyle::Plain ? Color::rgb(247, 247, 247) : Color::clear());
    return label;
}

void TableView::tileSupplementary(const Rect& visible, bool header)
{
    auto& shown = header ? m_visibleHeaders : m_visibleFooters;
    std::set<int> wanted;
    for (int section = 0; section < static_cast<int>(m_sections.size()); ++section) {
        const Section& s = m_sections[static_cast<std::size_t>(section)];
        double height = header ? s.header : s.footer;
        Rect frame = header ? floatingHeaderFrame(section, visible) : Rect { 0, s.top + s.height() - s.footer, visible.width(), s.footer };
        if (height <= 0 || !frame.intersects(visible))
            continue;
        wanted.insert(section);
        auto found = shown.find(section);
        std::shared_ptr<View> view = found != shown.end() ? found->second : nullptr;
        if (!view && (view = makeSupplementary(section, header))) {
            shown[section] = view;
            addSubview(view);
        }
        if (view) {
            view->setFrame(frame);
            bringSubviewToFront(view);
        }
    }
    for (auto it = shown.begin(); it != shown.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        it = shown.erase(it);
    }
}

// What is on screen.

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath)
{
    layoutIfNeeded();
    auto found = m_visibleCells.find(indexPath);
    return found != m_visibleCells.end() ? found->second : nullptr;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto& [path, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    for (auto& [path, cell] : m_visibleCells)
        paths.push_back(path);
    return paths;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell)
{
    for (auto& [path, shown] : m_visibleCells)
        if (shown.get() == &cell)
            return path;
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(int section)
{
    layoutIfNeeded();
    auto found = m_visibleHeaders.find(section);
    return found != m_visibleHeaders.end() ? found->second : nullptr;
}

std::shared_ptr<View> TableView::footerViewForSection(int section)
{
    layoutIfNeeded();
    auto found = m_visibleFooters.find(section);
    return found != m_visibleFooters.end() ? found->second : nullptr;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    Rect row = rectForRowAtIndexPath(indexPath);
    if (!isValid(indexPath))
        return;
    if (position == TableViewScrollPosition::None) {
        scrollRectToVisible(row, animated);
        return;
    }
    double visibleHeight = bounds().height() - contentInset().top - contentInset().bottom;
    double y = row.y() - contentInset().top;
    if (position == TableViewScrollPosition::Middle)
        y -= (visibleHeight - row.height()) / 2;
    else if (position == TableViewScrollPosition::Bottom)
        y -= visibleHeight - row.height();
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({ contentOffset().x, y }, animated);
}

// Selection and editing.

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (m_selected.empty())
        return std::nullopt;
    return *m_selected.begin();
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position)
{
    ensureGeometry();
    if (!isValid(indexPath) || !m_allowsSelection)
        return;
    if (!m_allowsMultipleSelection)
        for (IndexPath old : std::set<IndexPath>(m_selected))
            deselectRowAtIndexPath(old, animated);
    m_selected.insert(indexPath);
    if (auto found = m_visibleCells.find(indexPath); found != m_visibleCells.end())
        found->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    m_selected.erase(indexPath);
    if (auto found = m_visibleCells.find(indexPath); found != m_visibleCells.end())
        found->second->setSelected(false, animated);
}

void TableView::tapRowAtIndexPath(const IndexPath& indexPath)
{
    ensureGeometry();
    if (!m_allowsSelection || !isValid(indexPath) || m_editing)
        return;
    auto delegate = m_delegate.lock();
    if (m_allowsMultipleSelection && m_selected.contains(indexPath)) {
        auto target = delegate ? delegate->willDeselectRowAtIndexPath(*this, indexPath) : indexPath;
        if (!target)
            return;
        deselectRowAtIndexPath(*target, false);
        if (delegate)
            delegate->didDeselectRowAtIndexPath(*this, *target);
        return;
    }
    auto target = delegate ? delegate->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target || !isValid(*target))
        return;
    if (!m_allowsMultipleSelection) {
        for (IndexPath old : std::set<IndexPath>(m_selected)) {
            if (old == *target)
                continue;
            auto deselect = delegate ? delegate->willDeselectRowAtIndexPath(*this, old) : old;
            if (!deselect)
                continue;
            deselectRowAtIndexPath(*deselect, false);
            if (delegate)
                delegate->didDeselectRowAtIndexPath(*this, *deselect);
        }
    }
    m_selected.insert(*target);
    if (auto found = m_visibleCells.find(*target); found != m_visibleCells.end())
        found->second->setSelected(true, false);
    if (delegate)
        delegate->didSelectRowAtIndexPath(*this, *target);
}

void TableView::setEditing(bool editing, bool animated)
{
    m_editing = editing;
    m_deleteConfirmation.reset();
    for (auto& [path, cell] : m_visibleCells)
        cell->setEditing(editing, animated);
}

std::optional<std::string> TableView::swipeToDeleteRowAtIndexPath(const IndexPath& indexPath)
{
    ensureGeometry();
    auto source = m_dataSource.lock();
    if (!source || !isValid(indexPath) || !source->canEditRowAtIndexPath(*this, indexPath))
        return std::nullopt;
    auto delegate = m_delegate.lock();
    auto style = delegate ? delegate->editingStyleForRowAtIndexPath(*this, indexPath) : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete)
        return std::nullopt;
    m_deleteConfirmation = indexPath;
    return delegate ? delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath) : "Delete";
}

bool TableView::tapDeleteConfirmationButton()
{
    auto source = m_dataSource.lock();
    auto path = std::exchange(m_deleteConfirmation, std::nullopt);
    if (!source || !path)
        return false;
    source->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *path);
    return true;
}

}
