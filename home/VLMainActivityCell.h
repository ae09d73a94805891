// VLMainActivityCell: a row of the activity section, from the layout "VLMainActivityCell": the
// round activity picture (which takes taps), the author's avatar and name, and the work box that
// shows the work's picture or video still, or its text cut at 35 characters.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class Button;
class EmojiTextLabel;
class ImageView;
class Label;

class VLMainActivityCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "VLMainActivityCell";

    explicit VLMainActivityCell(std::string reuseIdentifier = kNibName);

    static void registerLayout();
    static std::shared_ptr<VLMainActivityCell> fromNib();

    // Fills the row: the activity's picture path, the shown work, the row (the picture's tag).
    void setData(const Json& activityMiniature, const Json& work, int row);
    // The text a work shows in the box: cut to 35 characters and "..." from 36 on when it is
    // drawn as text.
    static std::string workText(const Json& work, bool asText);
    // Whether a work is drawn as text: a text work, or one without the picture of its type.
    static bool drawsAsText(const Json& work);

    // A tap on the activity picture, with the row.
    std::function<void(int row)> onLogoTap;

    std::shared_ptr<ImageView> activityLogo;
    std::shared_ptr<ImageView> authorAvatar;
    std::shared_ptr<Label> authorName;
    std::shared_ptr<View> workBox;
    std::shared_ptr<ImageView> workPicture;
    std::shared_ptr<ImageView> videoMark;
    std::shared_ptr<EmojiTextLabel> workTextLabel;

private:
    friend struct VLMainActivityCellLayout;
};

}
