// SchoolPhotoCell: one day's row of the photo list base: a grid of square PhotoCell items, three
// to a row, each showing a record's thumbnail (the video mark for videos, the check mark and the
// dimming mask for selected items in delete mode); a tap goes to the delegate with the day section.
// SchoolPhotoCellHeader: the 44-point day header with its check box, day text and month button.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class Button;
class CollectionView;
class ImageView;
class Label;
class UICheckBox;

struct SchoolPhotoCellClickDelegate {
    virtual ~SchoolPhotoCellClickDelegate() = default;
    // Row: the item's place in its day; section: the day. The picture path is the record's "url"
    // for a photo and its "logoUrl" (the cover) for a video.
    virtual void clickCellAtIndexPath(const IndexPath& indexPath, const std::shared_ptr<ImageView>& scrView, const Json& photoId,
        const std::string& photoUrl) = 0;
};

class SchoolPhotoCell : public TableViewCell, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    static constexpr const char* reuseIdentifier = "SchoolPhotoCell";
    static constexpr const char* placeholderImage = "default-dym-image";

    static std::shared_ptr<SchoolPhotoCell> create();
    SchoolPhotoCell();

    // The side of one item on the main screen: the integer part of (width − 30) / 3.
    static int itemSide();
    // 0 for no records, else int(item side + 6) for each row of three, plus 14.
    static double caculateCellHeightWithData(const Json& records);

    void initWithData(const Json& records, const IndexPath& indexPath, bool isDeleteMode);

    const Json& photoArr() const { return m_photoArr; }
    const IndexPath& index() const { return m_index; }
    int cellWidth() const { return m_cellWidth; }
    bool delMode() const { return m_delMode; }
    const std::shared_ptr<CollectionView>& photoCollect() const { return m_photoCollect; }
    std::shared_ptr<SchoolPhotoCellClickDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SchoolPhotoCellClickDelegate> delegate) { m_delegate = std::move(delegate); }

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) override { return true; }
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, const IndexPath&) override;

    void layoutSubviews() override;

private:
    void build();

    Json m_photoArr = Json::array();
    IndexPath m_index;
    int m_cellWidth { 0 };
    bool m_delMode { false };
    std::shared_ptr<CollectionView> m_photoCollect;
    std::weak_ptr<SchoolPhotoCellClickDelegate> m_delegate;
};

class SchoolPhotoCellHeader : public View {
public:
    static constexpr const char* reuseIdentifier = "SchoolPhotoCellHeader";
    static constexpr double height = 44;

    static std::shared_ptr<SchoolPhotoCellHeader> create(double width);
    using View::View;

    std::shared_ptr<UICheckBox> checkBox;
    std::shared_ptr<Label> timeLabel;
    std::shared_ptr<Button> pageButton;
};

}
