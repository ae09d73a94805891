/*
 * Builds in code a table row holding a two-column grid, together with the grid's items, and fills
 * both from JSON. On either class fromNib hands loadCouponNib a builder that ends in awakeFromNib,
 * where the item is styled or the row is wired to its collection view. initWithData then stores
 * the gifts and reloads, and the collection view asks back for count, size and cells, each filled
 * from the gift at its row. The grid does not scroll, so the table has to give the row the height
 * from caculateCellHeightWithData. Taps go out through a weakly held delegate.
 */
#include "mall/product/VLMallExchangeProductCell.h"

#include "mall/product/GiftInfo.h"
#include "widgets/CouponNib.h"

#include "core/stores/UserInfo.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr Color kStockGrey = Color::rgb(170, 170, 170);

std::shared_ptr<Label> gridLabel(const Rect& frame, double fontSize, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

// The item views in their places for an item of `size`; every variant shares one arrangement.
std::shared_ptr<VLMallExchangeCell> buildExchangeCell(Size size)
{
    // Everything below the picture is placed from the bottom edge, so only the picture grows with
    // the item. For 187 × 215 the picture is 171 × 115 and ends at 123; the name starts at 215 −
    // 88 = 127.
    const double w = size.width;
    const double h = size.height;
    auto cell = std::make_shared<VLMallExchangeCell>(Rect { 0, 0, w, h });
    cell->contentView()->setBackgroundColor(Color::whiteColor());
    cell->productImage = std::make_shared<ImageView>(Rect { 8, 8, w - 16, h - 100 });
    cell->productName = gridLabel({ 8, h - 88, w - 16, 20 }, 14, Color::rgb(51, 51, 51));
    cell->productDetail = gridLabel({ 8, h - 66, w - 16, 16 }, 11, Color::rgb(136, 136, 136));
    cell->goldIcon1 = std::make_shared<ImageView>(Rect { 8, h - 44, 16, 16 });
    cell->goldIcon1->setImage(Image::imageNamed("person_center_gold"));
    // Ends at w − 52, four points before the stock badge at w − 48. The second price line has no
    // badge beside it and may run to w − 8.
    cell->productPrice1 = gridLabel({ 28, h - 46, w - 80, 20 }, 14, Color::rgb(250, 80, 116));
    cell->goldIcon2 = std::make_shared<ImageView>(Rect { 8, h - 22, 16, 16 });
    cell->goldIcon2->setImage(Image::imageNamed("person_center_gold"));
    cell->productPrice2 = gridLabel({ 28, h - 24, w - 36, 20 }, 14, Color::rgb(250, 80, 116));
    cell->state = gridLabel({ w - 48, h - 44, 40, 18 }, 11, GiftInfo::kMallRed);
    cell->state->setTextAlignment(TextAlignment::Center);
    // The element type is spelled out because the braces mix ImageView and Label pointers, from
    // which no common type is deduced.
    for (std::shared_ptr<View> view : std::initializer_list<std::shared_ptr<View>> { cell->productImage, cell->productName,
             cell->productDetail, cell->goldIcon1, cell->productPrice1, cell->goldIcon2, cell->productPrice2, cell->state })
        cell->contentView()->addSubview(view);
    // Has to come after the views are made: it dereferences the badge, the picture and both price
    // labels.
    cell->awakeFromNib();
    return cell;
}

}

VLMallExchangeCell::VLMallExchangeCell(const Rect& frame)
    : CollectionViewCell(frame)
{
}

std::string VLMallExchangeCell::nibName(double w)
{
    if (w >= 414)
        return "VLMallExchangeCell_6p";
    if (w >= 375)
        return "VLMallExchangeCell_6";
    return "VLMallExchangeCell";
}

// Uses the same limits as nibName, 375 and 414; change them together, or a layout gets the height
// of another. A width of 390 gives 215.
double VLMallExchangeCell::itemHeight(double w) { return w >= 414 ? 225 : w >= 375 ? 215 : 200; }

std::shared_ptr<VLMallExchangeCell> VLMallExchangeCell::fromNib()
{
    const double w = Screen::main().size().width;
    // Rounded down so that two items fit side by side: 375 gives 187, and two take 374.
    // initWithData computes the row's item width the same way, and the two must agree.
    const Size size { std::floor(w * 0.5), itemHeight(w) };
    return loadCouponNib<VLMallExchangeCell>(nibName(w), [size] { return buildExchangeCell(size); });
}

void VLMallExchangeCell::awakeFromNib()
{
    state->layer()->setBorderWidth(0.8);
    state->layer()->setBorderColor(GiftInfo::kMallRed);
    state->layer()->setCornerRadius(4);
    productImage->setClipsToBounds(true);
    productImage->setContentMode(ContentMode::ScaleAspectFill);
    // At 320 points an item is 160 wide, which leaves the first price label of the built layout
    // 160 − 80 = 80 points, hence the smaller font.
    if (Screen::main().size().width <= 320) {
        productPrice1->setFont(Font::systemFont(12));
        productPrice2->setFont(Font::systemFont(12));
    }
}

// Items are reused, so each branch sets both price labels and the second icon's visibility.
// Leaving one out would show the value of the gift the item held before.
void VLMallExchangeCell::fill(const Json& gift)
{
    productName->setText(json::text(gift, "name"));
    productDetail->setText(json::text(gift, "introduct"));
    productImage->setImageWithURL(UserInfo::getImgUrl(json::member(gift, "thumbnail")), Image::imageNamed("default-image-small"));
    const std::string pure = format("%d", json::intValue(gift, "pureScore"));
    // With a partOfScore of 300 and a partOfpay of "5" this reads "300＋5RMB".
    const std::string mixed = format("%d＋%@RMB", json::intValue(gift, "partOfScore"), json::text(gift, "partOfpay"));
    // 3 offers both ways to pay, points alone on the first line and the mix on the second; 1 is
    // points alone; any other value shows just the mix, on the first line.
    switch (json::integerValue(gift, "converWay")) {
    case 3:
        goldIcon2->setHidden(false);
        productPrice1->setText(pure);
        productPrice2->setText(mixed);
        break;
    case 1:
        goldIcon2->setHidden(true);
        productPrice1->setText(pure);
        productPrice2->setText({});
        break;
    default:
        goldIcon2->setHidden(true);
        productPrice1->setText(mixed);
        productPrice2->setText({});
        break;
    }
    const bool inStock = GiftInfo::isInStock(gift);
    // One colour for the badge's text and border, replacing the red border set in awakeFromNib.
    const Color color = inStock ? GiftInfo::kMallRed : kStockGrey;
    state->setText(inStock ? "有货" : "兑完");
    state->setTextColor(color);
    state->layer()->setBorderColor(color);
}

VLMallExchangeProductCell::VLMallExchangeProductCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

std::shared_ptr<VLMallExchangeProductCell> VLMallExchangeProductCell::fromNib()
{
    return loadCouponNib<VLMallExchangeProductCell>(kNibName, [] {
        const double w = Screen::main().size().width;
        auto cell = std::make_shared<VLMallExchangeProductCell>();
        // The 200 is only a starting height; the flexible masks below let the grid follow when the
        // row gets its real one.
        cell->setFrame({ 0, 0, w, 200 });
        cell->contentView()->setFrame(cell->bounds());
        CollectionViewFlowLayout layout;
        // The row's height is counted as item height × lines with nothing between them, so any
        // line spacing would push the last line out of the row.
        layout.minimumLineSpacing = 0;
        layout.minimumInteritemSpacing = 0;
        cell->m_photoCollect = std::make_shared<CollectionView>(cell->bounds(), layout);
        cell->m_photoCollect->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        cell->m_photoCollect->setBackgroundColor(Color::rgb(239, 239, 244));
        cell->contentView()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        cell->contentView()->addSubview(cell->m_photoCollect);
        cell->awakeFromNib();
        return cell;
    });
}

// Needs m_photoCollect in place and the cell already owned by a shared_ptr, so it cannot run from
// the constructor.
void VLMallExchangeProductCell::awakeFromNib()
{
    auto self = std::static_pointer_cast<VLMallExchangeProductCell>(shared_from_this());
    m_photoCollect->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    m_photoCollect->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
    m_photoCollect->setBounces(false);
    m_photoCollect->setShowsVerticalScrollIndicator(false);
    m_photoCollect->setScrollEnabled(false);
    const double w = Screen::main().size().width;
    // Set here rather than with the data, so that a cell that was never given gifts can already
    // compute heights.
    m_cellHeight = static_cast<std::int64_t>(VLMallExchangeCell::itemHeight(w));
    m_photoCollect->registerClass([](const std::string&) { return VLMallExchangeCell::fromNib(); }, VLMallExchangeCell::kReuseIdentifier);
}

void VLMallExchangeProductCell::initWithData(const Json& gifts)
{
    // Anything but an array becomes an empty one, so the item count is a number of gifts and not
    // of an object's fields.
    m_photoArr = gifts.is_array() ? gifts : Json::array();
    m_cellWidth = static_cast<std::int64_t>(std::floor(Screen::main().size().width * 0.5));
    if (!m_photoArr.empty())
        m_photoCollect->reloadData();
}

// Works from its argument and m_cellHeight alone, not from the stored gifts, so one cell can
// measure for another. The division rounds up to whole lines: 5 gifts give (5 + 1) / 2 = 3 lines,
// at 215 each 645 points.
double VLMallExchangeProductCell::caculateCellHeightWithData(const Json& gifts) const
{
    if (!gifts.is_array() || gifts.empty())
        return 0;
    return static_cast<double>(m_cellHeight) * static_cast<double>((gifts.size() + 1) / 2);
}

int VLMallExchangeProductCell::numberOfItemsInSection(CollectionView&, int) { return static_cast<int>(m_photoArr.size()); }

std::optional<Size> VLMallExchangeProductCell::sizeForItemAtIndexPath(CollectionView&, const IndexPath&)
{
    return Size { static_cast<double>(m_cellWidth), static_cast<double>(m_cellHeight) };
}

std::shared_ptr<CollectionViewCell> VLMallExchangeProductCell::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VLMallExchangeCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(VLMallExchangeCell::kReuseIdentifier, indexPath));
    // A row beyond the stored gifts gets its item back unfilled instead of reading past the array.
    if (cell && static_cast<std::size_t>(indexPath.row) < m_photoArr.size())
        cell->fill(m_photoArr[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

// The path is the grid's own: its row is the index into photoArr, not a row of the surrounding
// table. With the delegate gone the tap does nothing.
void VLMallExchangeProductCell::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    if (auto delegate = m_delegate.lock())
        delegate->clickCellAtIndexPath(indexPath);
}

}
