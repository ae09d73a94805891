/*
 * Keeps a map of the views on screen, keyed by kind and index path, in step with what the flow
 * layout places inside the bounds. Changes of layout, data source, delegate or data clear a
 * validity flag; ensureLayout prepares the layout again at the next query or layout pass, and
 * layoutSubviews then recycles the views that left and makes those that came in. A data source
 * that dequeues gets a pooled view or a new one from a registered factory. Selection lives in a
 * set of index paths rather than in the cells, so it outlasts recycling until reloadData clears
 * it.
 */
#include "platform/ui/CollectionView.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <set>

namespace vorlo {

namespace {

constexpr const char* kTag = "CollectionView";

// Cells pool under their identifier, supplementary views under their kind and identifier.
std::string poolKey(const std::string& kind, const std::string& identifier)
{
    // The cell identifier "Photo" stays "Photo"; the same identifier under kind "Header" becomes
    // "Header/Photo", so a header never comes out of the cells' pool.
    return kind.empty() ? identifier : kind + "/" + identifier;
}

}

CollectionView::CollectionView(const Rect& frame, CollectionViewFlowLayout layout)
    : ScrollView(frame)
    , m_layout(std::move(layout))
{
}

void CollectionView::setCollectionViewLayout(CollectionViewFlowLayout layout)
{
    // Views already on screen are kept; the next layout pass gives those still in view their new
    // frames.
    m_layout = std::move(layout);
    m_layoutValid = false;
    setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    m_layoutValid = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    m_delegate = delegate;
    // The base class keeps its own pointer for the scroll callbacks, so the delegate is copied
    // above, not moved, to be passed on here.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    // The delegate answers the size and spacing questions, so frames computed with the old one no
    // longer hold.
    m_layoutValid = false;
    setNeedsLayout();
}

void CollectionView::registerClass(Factory factory, const std::string& reuseIdentifier)
{
    m_factories[poolKey({}, reuseIdentifier)] = std::move(factory);
}

void CollectionView::registerSupplementaryClass(Factory factory, const std::string& kind, const std::string& reuseIdentifier)
{
    m_factories[poolKey(kind, reuseIdentifier)] = std::move(factory);
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeue(const std::string& key, const std::string& reuseIdentifier)
{
    // The last view recycled goes out first. Only pooled views get prepareForReuse; one fresh from
    // a factory does not.
    if (auto& pool = m_pool[key]; !pool.empty()) {
        auto view = pool.back();
        pool.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto factory = m_factories.find(key);
    if (factory == m_factories.end()) {
        Log::error(kTag, "nothing registered for the reuse identifier " + key);
        return nullptr;
    }
    // The identifier set here is what recycle later files the view under; without it the view
    // would never return to the pool.
    auto view = factory->second(reuseIdentifier);
    if (view)
        view->setReuseIdentifier(reuseIdentifier);
    return view;
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(dequeue(poolKey({}, reuseIdentifier), reuseIdentifier));
    // The cell is filled at the item's frame, as it will be shown.
    if (cell) {
        // During a layout pass the layout is already valid and this returns at once; a dequeue
        // outside one may prepare it here.
        ensureLayout();
        for (const auto& a : m_layout.attributes()) {
            if (a.kind.empty() && a.indexPath == indexPath) {
                cell->setFrame(a.frame);
                break;
            }
        }
    }
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(const std::string& kind,
    const std::string& reuseIdentifier, const IndexPath&)
{
    return dequeue(poolKey(kind, reuseIdentifier), reuseIdentifier);
}

void CollectionView::ensureLayout()
{
    if (m_layoutValid)
        return;
    // Set before prepare, because the data source or delegate may query this view while it is
    // being asked; a nested ensureLayout then returns instead of starting a second prepare.
    m_layoutValid = true;
    // Stands in when the data source is unset or gone: zero sections, so the layout is prepared as
    // empty.
    struct NoItems : CollectionViewDataSource {
        int numberOfSectionsInCollectionView(CollectionView&) override { return 0; }
        int numberOfItemsInSection(CollectionView&, int) override { return 0; }
        std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, const IndexPath&) override { return nullptr; }
    } none;
    auto source = m_dataSource.lock();
    auto delegate = m_delegate.lock();
    m_layout.prepare(*this, source ? *source : none, delegate.get());
    setContentSize(m_layout.contentSize());
}

void CollectionView::recycle(const Key& key, const std::shared_ptr<CollectionReusableView>& view)
{
    view->removeFromSuperview();
    // A view without an identifier is not pooled and is released once its last owner lets go.
    if (!view->reuseIdentifier().empty())
        m_pool[poolKey(key.first, view->reuseIdentifier())].push_back(view);
}

void CollectionView::reloadData()
{
    auto visible = std::move(m_visible);
    // A moved-from map has no guaranteed content, so it is emptied explicitly.
    m_visible.clear();
    for (auto& [key, view] : visible)
        recycle(key, view);
    m_selected.clear();
    m_layoutValid = false;
    // The counts are asked again right here, while new cells wait for the next layout pass.
    ensureLayout();
    setNeedsLayout();
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths)
{
    for (const IndexPath& path : indexPaths)
        if (auto found = m_visible.find({ std::string {}, path }); found != m_visible.end()) {
            // Copied out before the erase, which destroys the map's entry.
            auto [key, view] = *found;
            m_visible.erase(found);
            recycle(key, view);
        }
    m_layoutValid = false;
    ensureLayout();
    setNeedsLayout();
    // Makes the replacement cells before returning. The selection is untouched, so a selected
    // item's new cell comes up selected.
    layoutIfNeeded();
}

int CollectionView::numberOfSections()
{
    ensureLayout();
    return static_cast<int>(m_layout.itemCounts().size());
}

int CollectionView::numberOfItemsInSection(int section)
{
    ensureLayout();
    const auto& counts = m_layout.itemCounts();
    return section >= 0 && section < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(section)] : 0;
}

bool CollectionView::exists(const IndexPath& p)
{
    // An unknown section counts 0 items, so every row in it fails this test.
    return p.row >= 0 && p.row < numberOfItemsInSection(p.section);
}

// The pointer leads into the layout's own attributes; use it before the layout is prepared again.
const CollectionViewFlowLayout::Attributes* CollectionView::find(const std::string& kind, const IndexPath& indexPath) const
{
    for (const auto& a : m_layout.attributes())
        if (a.kind == kind && a.indexPath == indexPath)
            return &a;
    return nullptr;
}

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& indexPath)
{
    ensureLayout();
    const auto* a = find({}, indexPath);
    return a ? a->frame : Rect {};
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point)
{
    ensureLayout();
    for (const auto& a : m_layout.attributes())
        if (a.kind.empty() && a.frame.contains(point))
            return a.indexPath;
    return std::nullopt;
}

std::shared_ptr<CollectionReusableView> CollectionView::make(const CollectionViewFlowLayout::Attributes& a)
{
    auto source = m_dataSource.lock();
    if (!source)
        return nullptr;
    std::shared_ptr<CollectionReusableView> view = a.kind.empty()
        ? std::static_pointer_cast<CollectionReusableView>(source->cellForItemAtIndexPath(*this, a.indexPath))
        : source->viewForSupplementaryElementOfKind(*this, a.kind, a.indexPath);
    // Only a missing cell is logged, since a data source may decline to give a header or footer.
    if (!view && a.kind.empty())
        Log::error(kTag, "the data source gave no cell for item " + a.indexPath.description());
    return view;
}

void CollectionView::contentOffsetDidChange()
{
    // A layout that depends on the scroll position is prepared again on the next pass; otherwise
    // only the set of views in the bounds is worked out anew.
    if (m_layout.invalidatesOnBoundsChange)
        m_layoutValid = false;
    setNeedsLayout();
}

void CollectionView::layoutSubviews()
{
    ensureLayout();
    const auto elements = m_layout.attributesForElementsInRect(bounds(), *this);
    std::set<Key> wanted;
    for (const auto& a : elements)
        wanted.insert({ a.kind, a.indexPath });
    // Departing views are recycled before new ones are made, so a cell scrolled out at one edge
    // can serve an item entering at the other in the same pass.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        auto [key, view] = *it;
        it = m_visible.erase(it);
        recycle(key, view);
    }
    auto delegate = m_delegate.lock();
    std::vector<std::pair<int, std::shared_ptr<CollectionReusableView>>> raised;
    for (const auto& a : elements) {
        Key key { a.kind, a.indexPath };
        auto found = m_visible.find(key);
        auto view = found != m_visible.end() ? found->second : nullptr;
        bool fresh = !view;
        // An element without a view is skipped and not recorded, so the next layout pass asks for
        // it again.
        if (fresh && !(view = make(a)))
            continue;
        view->setFrame(a.frame);
        // Views that were already on screen are collected too, as subviews added in this pass
        // would otherwise cover them.
        if (a.zIndex > 0)
            raised.emplace_back(a.zIndex, view);
        if (!fresh)
            continue;
        m_visible[key] = view;
        addSubview(view);
        auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view);
        if (cell) {
            // A reused cell may still carry its former item's state; this overwrites it before the
            // delegate sees the cell.
            cell->setSelected(m_selected.contains(a.indexPath));
            if (delegate)
                delegate->willDisplayCell(*this, *cell, a.indexPath);
        }
    }
    // Raised in ascending order, the highest ends on top: with z 2, 1, 1 both ones come forward in
    // layout order, then the two.
    std::stable_sort(raised.begin(), raised.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [z, view] : raised)
        bringSubviewToFront(view);
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath)
{
    // Runs a pending layout first, so an item just come into view has its cell; one outside the
    // bounds gives null.
    layoutIfNeeded();
    auto found = m_visible.find({ std::string {}, indexPath });
    return found != m_visible.end() ? std::dynamic_pointer_cast<CollectionViewCell>(found->second) : nullptr;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    for (auto& [key, view] : m_visible)
        if (key.first.empty())
            paths.push_back(key.second);
    return paths;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(const std::string& kind, int section)
{
    layoutIfNeeded();
    // Headers and footers are looked up at row 0 of their section.
    auto found = m_visible.find({ kind, IndexPath { section, 0 } });
    return found != m_visible.end() ? found->second : nullptr;
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath)
{
    if (!exists(indexPath))
        return;
    // Iterates over a copy, since deselecting erases from the set. The delegate is not told of
    // changes made through this method.
    if (!m_allowsMultipleSelection)
        for (IndexPath old : std::set<IndexPath>(m_selected))
            deselectItemAtIndexPath(old);
    // Recorded first, because the lookup below may lay out and create the cell, which reads its
    // state from this set.
    m_selected.insert(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath)
{
    m_selected.erase(indexPath);
    // Looks only among the views on screen, without forcing a layout; an item elsewhere gets its
    // state when its cell is made.
    if (auto found = m_visible.find({ std::string {}, indexPath }); found != m_visible.end())
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(found->second))
            cell->setSelected(false);
}

void CollectionView::tapItemAtIndexPath(const IndexPath& indexPath)
{
    if (!exists(indexPath))
        return;
    auto delegate = m_delegate.lock();
    // With multiple selection a second tap takes the item out again, without asking
    // shouldSelectItemAtIndexPath.
    if (m_allowsMultipleSelection && m_selected.contains(indexPath)) {
        deselectItemAtIndexPath(indexPath);
        if (delegate)
            delegate->didDeselectItemAtIndexPath(*this, indexPath);
        return;
    }
    if (delegate && !delegate->shouldSelectItemAtIndexPath(*this, indexPath))
        return;
    // With item 2 selected, a tap on item 5 reports the deselection of 2 and then the selection of
    // 5. Tapping 2 again reports no deselection, only another selection.
    if (!m_allowsMultipleSelection)
        for (IndexPath old : std::set<IndexPath>(m_selected)) {
            if (old == indexPath)
                continue;
            deselectItemAtIndexPath(old);
            if (delegate)
                delegate->didDeselectItemAtIndexPath(*this, old);
        }
    m_selected.insert(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true);
    if (delegate)
        delegate->didSelectItemAtIndexPath(*this, indexPath);
}

}
