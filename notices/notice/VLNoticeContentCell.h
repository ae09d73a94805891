// VLNoticeContentCell: one item of a notice's content column: a text block with emotion pictures,
// or a picture the screen's width less 20 wide, 200 high until its download tells its height.
//
//     cell->setDelegate(screen);
//     cell->initData(item, row);   // a picture item without "height" reports it for `row` later
#pragma once

#include "notices/notice/VLNoticeContentCellDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class EmojiTextLabel;
class ImageView;

class VLNoticeContentCell : public TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VLNoticeContentCell";
    static constexpr double kLoadingHeight = 200;
    // The tallest picture row, whatever height the content item gives.
    static constexpr double kMaxPictureHeight = 10000;
    static double pictureHeight(double height);

    explicit VLNoticeContentCell(std::string reuseIdentifier = kReuseIdentifier);

    void initData(const Json& item, long long index);
    // Fills the row for a content item and answers its height.
    double caculateCellHeight(const Json& item);

    double cellHeight() const { return m_cellHeight; }
    long long index() const { return m_index; }
    const std::shared_ptr<ImageView>& image() const { return m_image; }
    const std::shared_ptr<EmojiTextLabel>& content() const { return m_content; }
    std::shared_ptr<VLNoticeContentCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLNoticeContentCellDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void setupSubviews();

    std::shared_ptr<ImageView> m_image;
    std::shared_ptr<EmojiTextLabel> m_content;
    double m_cellHeight { 0 };
    // -1 for a cell that only measures: it reports no picture height.
    long long m_index { -1 };
    std::weak_ptr<VLNoticeContentCellDelegate> m_delegate;
};

}
