// HomeworkDetailCell: a row of the older homework detail: row 0 the teacher's post (name, title,
// time and browse count, text, picture), the rows below one child's answer (name, recommendation
// marker, text, picture, praise, the recommend or modify button, the comment button and the replies).
// setData fills it and works out cellHeight; once the picture has loaded the row is laid out at the
// picture's size and the delegate is told.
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
class ImageView;
class Label;
class View;

class HomeworkDetailCell : public TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HomeworkDetailCell";
    static constexpr const char* kEmotionPattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";

    explicit HomeworkDetailCell(std::string reuseIdentifier = kReuseIdentifier);

    // Fills the row for `record` (a null record leaves the cell as it is).
    void setData(const Json& record, int index, int userType);
    // Places the praise, share and comment controls, the replies and the bottom line.
    void showTimeAndEditButton(int index, const Json& record);
    // "推荐" for an answer not recommended ("isShare" non-zero), "撤销" for one that is.
    static std::string shareButtonTitle(const Json& record, int index);
    // "" for no comment, else "\n" and "name:content\n" per comment in order.
    static std::string createReplyContent(const Json& commentList);

    int cellHeight() const { return m_cellHeight; }
    std::weak_ptr<RefreshCellHeghtDelegate> delegate;

    const std::shared_ptr<ImageView>& avatar() const { return m_avatar; }
    const std::shared_ptr<Label>& nameLabel() const { return m_name; }
    const std::shared_ptr<Label>& titleLabel() const { return m_title; }
    const std::shared_ptr<Label>& timeLabel() const { return m_time; }
    const std::shared_ptr<Label>& shareMarker() const { return m_shareMarker; }
    const std::shared_ptr<EmojiTextLabel>& contentLabel() const { return m_content; }
    const std::shared_ptr<ImageView>& pictureView() const { return m_picture.picture(); }
    const std::shared_ptr<View>& pictureFrame() const { return m_picture.frame(); }
    const std::shared_ptr<ImageView>& praiseHeart() const { return m_heart; }
    const std::shared_ptr<Label>& praiseCount() const { return m_praiseCount; }
    const std::shared_ptr<Button>& praiseButton() const { return m_praiseButton; }
    const std::shared_ptr<Button>& shareButton() const { return m_shareButton; }
    const std::shared_ptr<Button>& commentButton() const { return m_commentButton; }
    const std::shared_ptr<View>& replyLine() const { return m_replyLine; }
    const std::shared_ptr<EmojiTextLabel>& replyLabel() const { return m_reply; }
    const std::shared_ptr<View>& bottomLine() const { return m_bottomLine; }

private:
    void setupSubviews();
    void fillPost(const Json& record);
    void fillAnswer(const Json& record, int index, int userType);
    static void moveTo(View& view, double y);

    int m_cellHeight { 0 };
    // Whether the row picture\'s completion laid the row out (inside show, for a picture in memory).
    bool m_laidOutWithPicture { false };
    RowPicture m_picture;
    std::shared_ptr<ImageView> m_avatar;
    std::shared_ptr<Label> m_name;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_time;
    std::shared_ptr<Label> m_shareMarker;
    std::shared_ptr<EmojiTextLabel> m_content;
    std::shared_ptr<ImageView> m_heart;
    std::shared_ptr<Label> m_praiseCount;
    std::shared_ptr<Button> m_praiseButton;
    std::shared_ptr<Button> m_shareButton;
    std::shared_ptr<Button> m_commentButton;
    std::shared_ptr<View> m_replyLine;
    std::shared_ptr<EmojiTextLabel> m_reply;
    std::shared_ptr<View> m_bottomLine;
};

}
