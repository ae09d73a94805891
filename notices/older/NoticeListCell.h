// NoticeListCell: a row of the older notice list: title, time and browse count, the top marker, the
// notice's text stripped of HTML with emotion pictures, one picture and, for the notice's sender, a
// delete button. setData fills it and works out cellHeight; once the picture has loaded the row is
// laid out at the picture's size and the delegate is told.
//
//     cell->setData(record, row, userType);
//     cell->setFrame({ 0, 0, width, cell->cellHeight() });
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
class Image;
class ImageView;
class Label;
class View;

class NoticeListCell : public TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "NoticeListCell";
    static constexpr const char* kEmotionPattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";
    static constexpr const char* kPlaceholder = "default-dym-image";

    explicit NoticeListCell(std::string reuseIdentifier = kReuseIdentifier);

    // Fills the row for `record` (a null record leaves the cell as it is).
    void setData(const Json& record, int index, int userType);
    // Places the delete button under the picture for the notice's sender and fits the background.
    void showEditButton(const Json& record, int userType);

    int cellHeight() const { return m_cellHeight; }
    std::weak_ptr<RefreshCellHeghtDelegate> delegate;

    // The title as shown: 15 characters or more become the first 14 and "...".
    static std::string shownTitle(const std::string& title);
    // The text as shown: tags removed, trimmed, "\r\n" as "\n"; 46 characters or more become the
    // first 45 and "......".
    static std::string shownText(const std::string& html);

    const std::shared_ptr<ImageView>& backgroundImage() const { return m_background; }
    const std::shared_ptr<ImageView>& iconView() const { return m_icon; }
    const std::shared_ptr<Label>& titleLabel() const { return m_title; }
    const std::shared_ptr<Label>& timeLabel() const { return m_time; }
    const std::shared_ptr<Label>& browseLabel() const { return m_browse; }
    const std::shared_ptr<ImageView>& topMarker() const { return m_top; }
    const std::shared_ptr<EmojiTextLabel>& subTitleLabel() const { return m_subTitle; }
    const std::shared_ptr<ImageView>& pictureView() const { return m_picture.picture(); }
    const std::shared_ptr<View>& pictureFrame() const { return m_picture.frame(); }
    const std::shared_ptr<Button>& deleteButton() const { return m_deleteButton; }
    const std::shared_ptr<Button>& modifyButton() const { return m_modifyButton; }
    double imageWidth() const { return m_picture.maxWidth(); }

private:
    void setupSubviews();
    int textHeight() const;

    int m_cellHeight { 0 };
    // Whether the row picture\'s completion laid the row out (inside show, for a picture in memory).
    bool m_laidOutWithPicture { false };
    std::shared_ptr<ImageView> m_background;
    std::shared_ptr<ImageView> m_icon;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_time;
    std::shared_ptr<Label> m_browse;
    std::shared_ptr<ImageView> m_top;
    std::shared_ptr<EmojiTextLabel> m_subTitle;
    RowPicture m_picture;
    std::shared_ptr<Button> m_deleteButton;
    std::shared_ptr<Button> m_modifyButton;
};

}
