// VLMallExchangeProductCell: the exchange area's one row, a two-column grid of every exchange item
// (VLMallExchangeCell, from the layout for the screen's width) exactly as tall as its lines; a tap on
// an item goes to the delegate.
//
//     cell->initWithData(gifts);
//     double height = modeCell->caculateCellHeightWithData(gifts);   // item height × lines
#pragma once

#include "mall/product/MallDelegates.h"

#include "platform/foundation/Json.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class CollectionView;
class ImageView;
class Label;

// One item of the grid, from the layout "VLMallExchangeCell" ("_6" from 375 points, "_6p" from 414).
class VLMallExchangeCell : public CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VLMallExchangeCell";

    explicit VLMallExchangeCell(const Rect& frame = {});
    // The layout name and item height for the screen's width.
    static std::string nibName(double screenWidth);
    static double itemHeight(double screenWidth);
    static std::shared_ptr<VLMallExchangeCell> fromNib();

    void awakeFromNib();
    // Name, introduction, picture, the prices by "converWay" and the stock badge.
    void fill(const Json& gift);

    std::shared_ptr<ImageView> productImage;
    std::shared_ptr<Label> productName;
    std::shared_ptr<Label> productDetail;
    std::shared_ptr<Label> productPrice1;
    std::shared_ptr<Label> productPrice2;
    std::shared_ptr<Label> state;
    std::shared_ptr<ImageView> goldIcon2;
    std::shared_ptr<ImageView> goldIcon1;
};

class VLMallExchangeProductCell : public TableViewCell, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    static constexpr const char* kNibName = "VLMallExchangeProductCell";

    VLMallExchangeProductCell();
    static std::shared_ptr<VLMallExchangeProductCell> fromNib();

    void awakeFromNib();
    void initWithData(const Json& gifts);
    double caculateCellHeightWithData(const Json& gifts) const;

    void setDelegate(std::weak_ptr<VLMallExchangeProductCellClickDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<CollectionView>& photoCollect() const { return m_photoCollect; }
    const Json& photoArr() const { return m_photoArr; }
    std::int64_t cellWidth() const { return m_cellWidth; }
    std::int64_t cellHeight() const { return m_cellHeight; }

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

private:
    Json m_photoArr = Json::array();
    std::int64_t m_cellWidth { 0 };
    std::int64_t m_cellHeight { 200 };
    std::shared_ptr<CollectionView> m_photoCollect;
    std::weak_ptr<VLMallExchangeProductCellClickDelegate> m_delegate;
};

}
