// ActivityMessageCell: one activity message (a praise or a comment another user gave one of the
// user's works), from the layout "ActivityMessageCell": the sender's avatar, nickname and time, the
// comment or the praise line, and in a grey box the earlier comment it answers and a preview of
// the work. The list sizes rows with caculateCellHeight on a spare cell.
//
//     cell->setData(message, ActivityMessageCell::commentMessage);
//     double height = spare->caculateCellHeight(message, ActivityMessageCell::praiseMessage);
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {

class EmojiTextLabel;
class ImageView;
class Label;

class ActivityMessageCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "ActivityMessageCell";
    static constexpr int praiseMessage = 0;
    static constexpr int commentMessage = 1;
    ActivityMessageCell();

    static void registerLayout();
    static std::shared_ptr<ActivityMessageCell> fromNib();
    void awakeFromNib();

    // A null record leaves the cell as it is.
    void setData(const Json& message, int messageType);
    // The row height, with the cell laid out for the record; 0 for a null record.
    double caculateCellHeight(const Json& message, int messageType);

    std::shared_ptr<ImageView> userLogo;
    std::shared_ptr<Label> nickname;
    std::shared_ptr<Label> time;
    std::shared_ptr<EmojiTextLabel> firstContent;
    std::shared_ptr<ImageView> praiseIcon;
    std::shared_ptr<View> replyView;
    std::shared_ptr<EmojiTextLabel> secondContent;
    std::shared_ptr<View> workView;
    std::shared_ptr<ImageView> workLogo;
    std::shared_ptr<ImageView> videoIcon;
    std::shared_ptr<EmojiTextLabel> thirdContent;

private:
    void layoutWorkPreview(const Json& message);
    // Where thirdContent stands in the layout, beside the picture.
    Rect m_thirdContentFrame;
};

}
