// CommentListCell: one comment under a notice: the commenter's round picture bordered in their
// level's colour, name, time, the comment with emotion pictures, the reply button and (for
// moderators) the public/hidden toggle, and the replies as "name:reply" lines. It computes its own
// row height.
//
//     CommentListCell::registerLayout();
//     table->registerNib("CommentListCell", "CommentListCell");
//     cell->setData(comment, canModerate);
//     return cell->cellHeight();
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/text/EmojiTextLabel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class CommentListCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "CommentListCell";

    explicit CommentListCell(std::string reuseIdentifier = kNibName);

    // Registers the builder of the layout "CommentListCell" (once; later calls do nothing).
    static void registerLayout();
    // A cell from the layout, set up by awakeFromNib.
    static std::shared_ptr<CommentListCell> fromNib();

    // The picture's look and both emoji labels' emotion pattern and list.
    void awakeFromNib();
    void setSelected(bool selected, bool animated) override;

    // Fills and lays out the cell from a comment record; a null or non-dictionary record changes nothing.
    void setData(const Json& record, bool showEditButton);
    // A line break, then "name:reply" and a line break per reply; empty for no replies.
    static std::string createReplyContent(const Json& replies);

    std::int32_t cellHeight() const { return m_cellHeight; }

    std::shared_ptr<ImageView> headImage;
    std::shared_ptr<Label> nickName;
    std::shared_ptr<Label> sendTime;
    std::shared_ptr<Label> content;
    std::shared_ptr<Button> openBtn;
    std::shared_ptr<ImageView> bottomLine;
    std::shared_ptr<Button> replyBtn;
    std::shared_ptr<EmojiTextLabel> emojiContent;
    std::shared_ptr<EmojiTextLabel> emojiReplyContent;
    std::shared_ptr<View> replySepratorLine;

private:
    void placeButtons(bool showEditButton, const Json& record);
    void placeReplies(const Json& replies);

    std::int32_t m_cellHeight { 0 };
    // Where the layout put the buttons; each fill places them from here.
    Rect m_openLayoutFrame;
    Rect m_replyLayoutFrame;
};

}
