// CollectionViewDataSource and CollectionViewDelegate: what a collection view asks for its items and
// tells about the user's actions; the delegate also answers the flow layout's per-section and
// per-item sizes (nothing: the layout's own). Items and cells are required; the rest is optional.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class CollectionView;
class CollectionViewCell;
class CollectionReusableView;

inline constexpr const char* kCollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

struct CollectionViewDataSource {
    virtual ~CollectionViewDataSource() = default;

    virtual int numberOfSectionsInCollectionView(CollectionView& /*collectionView*/) { return 1; }
    virtual int numberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) = 0;
    // A header or footer of a section whose reference size is not empty.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& /*collectionView*/,
        const std::string& /*kind*/, const IndexPath& /*indexPath*/)
    {
        return nullptr;
    }
};

struct CollectionViewDelegate : ScrollViewDelegate {
    virtual bool shouldSelectItemAtIndexPath(CollectionView& /*collectionView*/, const IndexPath& /*indexPath*/) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView& /*collectionView*/, const IndexPath& /*indexPath*/) { }
    virtual void didDeselectItemAtIndexPath(CollectionView& /*collectionView*/, const IndexPath& /*indexPath*/) { }
    virtual void willDisplayCell(CollectionView& /*collectionView*/, CollectionViewCell& /*cell*/, const IndexPath& /*indexPath*/) { }

    // The flow layout's questions.
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView& /*collectionView*/, const IndexPath& /*indexPath*/) { return std::nullopt; }
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& /*collectionView*/, int /*section*/) { return std::nullopt; }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView& /*collectionView*/, int /*section*/) { return std::nullopt; }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView& /*collectionView*/, int /*section*/) { return std::nullopt; }
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView& /*collectionView*/, int /*section*/) { return std::nullopt; }
    virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView& /*collectionView*/, int /*section*/) { return std::nullopt; }
};

}
