// CollectionView: items in sections placed by a flow layout, asked of its data source as the
// platform asks: on a reload the sections and per section the item count and sizes, then on layout
// a cell (and a header or footer) for each item in view; items leaving the view go to the reuse pool.
//
//     collection->registerClass([](const std::string&) { return std::make_shared<PhotoCell>(); }, "PhotoCell");
//     auto cell = collection->dequeueReusableCellWithReuseIdentifier("PhotoCell", indexPath);
#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ItemTapTarget.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <set>

namespace vorlo {

class CollectionView : public ScrollView, public ItemTapTarget {
public:
    using Factory = std::function<std::shared_ptr<CollectionReusableView>(const std::string& reuseIdentifier)>;

    CollectionView(const Rect& frame, CollectionViewFlowLayout layout);

    CollectionViewFlowLayout& collectionViewLayout() { return m_layout; }
    void setCollectionViewLayout(CollectionViewFlowLayout layout);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    void registerClass(Factory factory, const std::string& reuseIdentifier);
    void registerSupplementaryClass(Factory factory, const std::string& kind, const std::string& reuseIdentifier);
    // A pooled cell or a new one; none only for an identifier nothing was registered under.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
        const std::string& reuseIdentifier, const IndexPath& indexPath);

    void reloadData();
    void reloadItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    int numberOfSections();
    int numberOfItemsInSection(int section);
    // The item's frame from the layout; empty for an item that does not exist.
    Rect frameForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);

    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind, int section);

    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    std::vector<IndexPath> indexPathsForSelectedItems() const { return { m_selected.begin(), m_selected.end() }; }
    void selectItemAtIndexPath(const IndexPath& indexPath);
    void deselectItemAtIndexPath(const IndexPath& indexPath);
    // Test driver: a finger tapping the item (should-select, did-deselect of the old item, did-select).
    void tapItemAtIndexPath(const IndexPath& indexPath);

    // A window tap: the item under the point, selected as tapItemAtIndexPath does.
    std::optional<IndexPath> itemAtTapPoint(Point point) override { return indexPathForItemAtPoint(point); }
    void tapItem(const IndexPath& indexPath) override { tapItemAtIndexPath(indexPath); }

protected:
    void layoutSubviews() override;
    void contentOffsetDidChange() override;

private:
    using Key = std::pair<std::string, IndexPath>;

    void ensureLayout();
    std::shared_ptr<CollectionReusableView> dequeue(const std::string& poolKey, const std::string& reuseIdentifier);
    std::shared_ptr<CollectionReusableView> make(const CollectionViewFlowLayout::Attributes& attributes);
    void recycle(const Key& key, const std::shared_ptr<CollectionReusableView>& view);
    const CollectionViewFlowLayout::Attributes* find(const std::string& kind, const IndexPath& indexPath) const;
    bool exists(const IndexPath& indexPath);

    CollectionViewFlowLayout m_layout;
    bool m_layoutValid { false };
    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_delegate;
    std::map<std::string, Factory> m_factories;
    std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> m_pool;
    std::map<Key, std::shared_ptr<CollectionReusableView>> m_visible;
    std::set<IndexPath> m_selected;
    bool m_allowsMultipleSelection { false };
};

}
