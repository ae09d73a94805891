// VLCourseListCell: one comment under a course or a recipe: the commenter's round picture ringed in
// the colour of their level, name, time, the comment with emotion pictures, the reply button and
// (for the publisher) the hide/open button, and the replies as "name:reply" lines. Filling it
// computes its height; the owning screen wires the buttons.
//
//     cell->setData(&comment, showEditButton);
//     return cell->cellHeight();
#pragma once

#include "classlife/courses/VLCommentListModel.h"

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class EmojiTextLabel;
class ImageView;
class Label;

class VLCourseListCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "VLCourseListCell";

    VLCourseListCell();

    static std::shared_ptr<VLCourseListCell> fromNib();
    void awakeFromNib();

    // Fills and lays out the row; nothing for no record.
    void setData(const VLCommentListModel* model, bool showEditButton);
    // A line break, then "name:reply" and a line break per reply; empty for none.
    static std::string createReplyContent(const Json& replies);
    int cellHeight() const { return m_cellHeight; }

    std::shared_ptr<ImageView> userLogo;
    std::shared_ptr<Label> userName;
    std::shared_ptr<Label> time;
    std::shared_ptr<EmojiTextLabel> comment;
    std::shared_ptr<Button> replyButton;
    std::shared_ptr<Button> openButton;
    std::shared_ptr<View> lineView;
    std::shared_ptr<EmojiTextLabel> replyContent;

private:
    void placeButtons(const VLCommentListModel& model, bool showEditButton);
    void placeReplies(const Json& replies);

    int m_cellHeight { 0 };
    Rect m_commentFrame;
    Rect m_replyFrame;
    Rect m_openFrame;
    Rect m_replyContentFrame;
};

}
