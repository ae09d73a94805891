/*
 * Draws one day's photos as a fixed, non-scrolling grid inside a table row, and builds the day
 * header that goes with it. The row height can be had without a cell: caculateCellHeightWithData
 * works it out from the same width and gaps that build gives the layout, so the two must change
 * together. initWithData stores the records and reloads the grid, which then asks back for the
 * count, sizes and item views. A tap leaves through the weakly held delegate.
 */
#include "albums/photos/SchoolPhotoCell.h"

#include "core/stores/UserInfo.h"
#include "widgets/cells/PhotoCell.h"
#include "widgets/controls/UICheckBox.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace vorlo {

namespace {

// The total above and below the grid; build gives half of it to each side.
constexpr double verticalPadding = 14;
constexpr double rowGap = 6;
constexpr double horizontalMargin = 10;

}

int SchoolPhotoCell::itemSide() { return static_cast<int>((Screen::main().size().width - 30) / 3); }

double SchoolPhotoCell::caculateCellHeightWithData(const Json& records)
{
    if (!records.is_array() || records.empty())
        return 0;
    // At a width of 375 the item side is 345 / 3 = 115 and the pitch 121. Four records make (4 +
    // 2) / 3 = 2 rows by integer division, so the height is 2 * 121 + 14 = 256. The pitch counts a
    // gap after the last row too, which leaves 6 points spare.
    const double pitch = std::floor((Screen::main().size().width - 30) / 3 + rowGap);
    const auto rows = static_cast<double>((records.size() + 2) / 3);
    return pitch * rows + verticalPadding;
}

std::shared_ptr<SchoolPhotoCell> SchoolPhotoCell::create()
{
    auto cell = std::make_shared<SchoolPhotoCell>();
    // This has to follow make_shared: build calls shared_from_this, which works only once a
    // shared_ptr owns the cell, so the constructor cannot do it.
    cell->build();
    return cell;
}

SchoolPhotoCell::SchoolPhotoCell()
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
{
}

void SchoolPhotoCell::build()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    const double width = Screen::main().size().width;
    m_cellWidth = itemSide();
    CollectionViewFlowLayout layout;
    layout.itemSize = { double(m_cellWidth), double(m_cellWidth) };
    layout.sectionInset = { verticalPadding / 2, horizontalMargin, verticalPadding / 2, horizontalMargin };
    layout.minimumLineSpacing = rowGap;
    // The width left over is split between the two gaps: (375 - 20 - 345) / 2 = 5, less 0.01.
    // Without that sliver, rounding could make three items and two gaps wider than the row and
    // push the third item to the next line.
    layout.minimumInteritemSpacing = (width - 2 * horizontalMargin - 3 * m_cellWidth) / 2 - 0.01;
    // The height stays 0 until layoutSubviews stretches the grid over the content view.
    m_photoCollect = std::make_shared<CollectionView>(Rect { 0, 0, width, 0 }, layout);
    m_photoCollect->setBackgroundColor(Color::whiteColor());
    m_photoCollect->setBounces(false);
    m_photoCollect->setShowsVerticalScrollIndicator(false);
    m_photoCollect->setScrollEnabled(false);
    PhotoCell::registerLayouts();
    m_photoCollect->registerClass([](const std::string&) { return PhotoCell::create({}); }, "PhotoCell");
    std::shared_ptr<SchoolPhotoCell> self = std::static_pointer_cast<SchoolPhotoCell>(shared_from_this());
    m_photoCollect->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    m_photoCollect->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
    contentView()->addSubview(m_photoCollect);
}

void SchoolPhotoCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    m_photoCollect->setFrame(contentView()->bounds());
}

void SchoolPhotoCell::initWithData(const Json& records, const IndexPath& indexPath, bool isDeleteMode)
{
    // Anything but an array is stored as an empty array, so the item count and the row checks can
    // rely on one.
    m_photoArr = records.is_array() ? records : Json::array();
    m_index = indexPath;
    m_delMode = isDeleteMode;
    m_cellWidth = itemSide();
    if (!m_photoArr.empty())
        m_photoCollect->reloadData();
}

int SchoolPhotoCell::numberOfItemsInSection(CollectionView&, int) { return static_cast<int>(m_photoArr.size()); }

std::optional<Size> SchoolPhotoCell::sizeForItemAtIndexPath(CollectionView&, const IndexPath&)
{
    return Size { double(m_cellWidth), double(m_cellWidth) };
}

std::shared_ptr<CollectionViewCell> SchoolPhotoCell::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier("PhotoCell", indexPath);
    auto item = std::dynamic_pointer_cast<PhotoCell>(cell);
    // A row beyond the records gets the bare cell back instead of reading past the array.
    if (!item || static_cast<std::size_t>(indexPath.row) >= m_photoArr.size())
        return cell;
    const Json& record = m_photoArr[static_cast<std::size_t>(indexPath.row)];
    if (item->photo) {
        item->photo->setContentMode(ContentMode::ScaleAspectFill);
        item->photo->setClipsToBounds(true);
        item->photo->setUserInteractionEnabled(true);
        item->photo->setImageWithURL(UserInfo::getImgUrl(json::member(record, "logoUrl")), Image::imageNamed(placeholderImage));
    }
    if (item->videoIcon)
        item->videoIcon->setHidden(json::integerValue(record, "type") != 1);
    // The type is tested first because get<bool> throws on a value that is not a boolean; such a
    // mark counts as unchecked. Outside delete mode a mark left in the record is not shown.
    const bool checked = m_delMode && json::member(record, "check").is_boolean() && json::member(record, "check").get<bool>();
    if (item->checkBox) {
        // Items are reused, so the box and the mask are set both ways each time. The box takes no
        // touches itself, which leaves the tap to the item.
        item->checkBox->setUserInteractionEnabled(false);
        item->checkBox->setHidden(!checked);
        if (checked)
            item->checkBox->setBackgroundImage(Image::imageNamed("choose_02"), ControlState::Normal);
    }
    if (item->maskView)
        item->maskView->setHidden(!checked);
    return cell;
}

void SchoolPhotoCell::didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto delegate = m_delegate.lock();
    if (!delegate || static_cast<std::size_t>(indexPath.row) >= m_photoArr.size())
        return;
    const Json& record = m_photoArr[static_cast<std::size_t>(indexPath.row)];
    auto item = std::dynamic_pointer_cast<PhotoCell>(collectionView.cellForItemAtIndexPath(indexPath));
    const bool photo = json::integerValue(record, "type") == 0;
    // The grid knows only its own section, so the path is rebuilt with the table's: the fifth item
    // of the day in section 2 is reported as row 4, section 2.
    delegate->clickCellAtIndexPath(IndexPath::forRow(indexPath.row, m_index.section), item ? item->photo : nullptr, json::member(record, "id"),
        json::description(record, photo ? "url" : "logoUrl"));
}

std::shared_ptr<SchoolPhotoCellHeader> SchoolPhotoCellHeader::create(double width)
{
    auto header = std::make_shared<SchoolPhotoCellHeader>(Rect { 0, 0, width, height });
    header->setBackgroundColor(Color::whiteColor());
    // The box and the label both start at x 12 and would overlap, so the box begins hidden. The
    // label ends at width - 108, short of the button at width - 90.
    header->checkBox = UICheckBox::initWithCoder({ 12, 11, 22, 22 });
    header->checkBox->setHidden(true);
    header->addSubview(header->checkBox);
    header->timeLabel = std::make_shared<Label>(Rect { 12, 0, width - 120, height });
    header->timeLabel->setFont(Font::boldSystemFont(15));
    header->addSubview(header->timeLabel);
    header->pageButton = std::make_shared<Button>(ButtonType::Custom, Rect { width - 90, 7, 80, 30 });
    header->pageButton->setTitle("按月查看", ControlState::Normal);
    header->pageButton->setTitleColor(Color::rgb(70, 210, 219), ControlState::Normal);
    header->pageButton->titleLabel()->setFont(Font::systemFont(14));
    header->pageButton->setHidden(true);
    header->addSubview(header->pageButton);
    return header;
}

}
