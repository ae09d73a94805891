// VLDynamicCell: an entry row of the dynamics section, in one of two layouts chosen when it is
// made: the album layout (up to three pictures, video marks, a count over the third) under
// "VLDynamicCellAlbum", the common layout (one picture, a title and an emoji text) under
// "VLDynamicCellCommon", which also draws entrance and exit records.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>
#include <string>

namespace vorlo {

class EmojiTextLabel;
class ImageView;
class Label;

class VLDynamicCell : public TableViewCell {
public:
    static constexpr const char* kAlbumIdentifier = "VLDynamicCellAlbum";
    static constexpr const char* kCommonIdentifier = "VLDynamicCellCommon";

    VLDynamicCell(const std::string& reuseIdentifier, double tabWidth, double rowHeight);

    bool isAlbumLayout() const { return m_album; }
    // Fills the row from an entry of the kind (0 album ... 5 entrance and exit).
    void setData(const Json& entry, int dynamicType);

    // The side margin and the picture size by screen width.
    static double sideMargin();
    static double pictureSize(double tabWidth);

    std::shared_ptr<ImageView> avatar;
    std::shared_ptr<Label> nameLabel;
    std::shared_ptr<Label> timeLabel;
    // Album layout.
    std::array<std::shared_ptr<ImageView>, 3> pictures;
    std::array<std::shared_ptr<ImageView>, 3> videoMarks;
    std::shared_ptr<View> countMask;
    std::shared_ptr<Label> countLabel;
    // Common layout.
    std::shared_ptr<ImageView> picture;
    std::shared_ptr<ImageView> videoMark;
    std::shared_ptr<Label> titleLabel;
    std::shared_ptr<EmojiTextLabel> contentLabel;

private:
    void buildHead();
    void buildAlbum();
    void buildCommon();
    void fillAlbum(const Json& entry);
    void fillCommon(const Json& entry, int dynamicType);

    bool m_album { false };
    double m_tabWidth { 0 };
    double m_rowHeight { 0 };
};

}
