// CourseCell: a row of the older course and recipe lists: an icon, the title (or a default title
// made from the send time), and, unfolded, the text with emotion pictures, one picture bounded to
// the row's width and the sender's modify and delete buttons. Folded it shows the title alone. The
// row's picture arriving lays the row out again and tells the delegate.
//
//     cell->setData(row, index, userType);   // setFoodData for a recipe row
//     cell->setFrame({ 0, 0, width, double(cell->cellHeight()) });
#pragma once

#include "widgets/cells/RefreshCellHeghtDelegate.h"
#include "widgets/cells/RowPicture.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class EmojiTextLabel;
class ImageView;
class Label;

class CourseCell : public TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CourseCell";
    static constexpr int kFoldedHeight = 90;
    static constexpr std::size_t kContentLimit = 5000;

    CourseCell();

    void setData(const Json& row, int index, int userType);
    void setFoodData(const Json& row, int index, int userType);

    // "于%d年%d月%d日发布了…" with the day of `time` ("yyyy-MM-dd HH:mm:ss"); the format alone
    // filled with zeros for a time that does not read.
    static std::string createDefaultTitle(const std::string& format, const std::string& time);

    int state() const { return m_state; }
    int cellHeight() const { return m_cellHeight; }
    int imageWidth() const { return static_cast<int>(m_picture.maxWidth()); }
    std::weak_ptr<RefreshCellHeghtDelegate> delegate;

    std::shared_ptr<ImageView> backgroundImg;
    std::shared_ptr<ImageView> icon;
    std::shared_ptr<Label> title;
    std::shared_ptr<EmojiTextLabel> emojiContent;
    // The label whose height the layout reads: the text's own label here.
    std::shared_ptr<Label> content;
    std::shared_ptr<Button> btnOpen;
    std::shared_ptr<Button> btnTitle;
    std::shared_ptr<Button> btnModify;
    std::shared_ptr<Button> btnDelete;
    const std::shared_ptr<ImageView>& picture() const { return m_picture.picture(); }
    const std::shared_ptr<View>& pictureBg() const { return m_picture.frame(); }

private:
    struct Kind {
        const char* titleFormat;
        const char* firstIcon;
        const char* otherIcon;
        double emptyTextHeight;
        bool (*editRight)();
    };
    void fill(const Json& row, int index, int userType, const Kind& kind);
    void hideDetail();
    void showDetail(const Json& row, int index);
    void showEditButton();
    // The buttons below the text and picture, then the delegate told of the row's layout.
    void layOutBelowText(int index);

    int m_state { 0 };
    int m_cellHeight { kFoldedHeight };
    bool m_hideEditButton { true };
    bool m_laidOutWithPicture { false };
    RowPicture m_picture;
};

}
