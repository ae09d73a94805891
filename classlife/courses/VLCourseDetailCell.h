// VLCourseDetailCell: the first row of the course and recipe details: the title, the time and the
// sender, one picture, a video cover or a grid of pictures, the text with emotion pictures, the
// sender's modify and delete buttons and, in the recipe form, the praise button with its count.
// Filling it lays it out and gives its height; taps on the pictures go to the delegate.
//
//     cell->delegate = screen;
//     double height = cell->setmodel(&course, IndexPath::forRow(0, 0));
#pragma once

#include "classlife/courses/CourseCellDelegate.h"
#include "classlife/courses/CourseDetailModel.h"
#include "classlife/recipes/CookbookModel.h"

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class EmojiTextLabel;
class HomeworkRowMedia;
class ImageView;
class Label;

class VLCourseDetailCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "VLCourseDetailCell";

    VLCourseDetailCell();
    ~VLCourseDetailCell() override;

    static std::shared_ptr<VLCourseDetailCell> fromNib();
    void awakeFromNib();

    // The course form; answers the row height (0 for no record).
    double setmodel(const CourseDetailModel* model, const IndexPath& indexPath);
    double returnCellHeight(const CourseDetailModel* model, const IndexPath& indexPath) { return setmodel(model, indexPath); }
    // The recipe form, with the praise button.
    double setRepicModel(const CookbookModel* model, const IndexPath& indexPath);
    double calculateCellHeight(const CookbookModel* model, const IndexPath& indexPath) { return setRepicModel(model, indexPath); }

    std::shared_ptr<Label> titleLB;
    std::shared_ptr<Label> timeLB;
    std::shared_ptr<ImageView> issuseImgs;
    std::shared_ptr<ImageView> iconImage;
    std::shared_ptr<EmojiTextLabel> content;
    std::shared_ptr<Button> reviseButton;
    std::shared_ptr<Button> deleteButton;
    std::shared_ptr<Button> praiseButton;
    std::vector<std::string> imageArray;
    double imageHeight { 0 };
    IndexPath curIndex;
    std::weak_ptr<CourseCellDelegate> delegate;

    // The grid's picture views of the last fill.
    const std::vector<std::shared_ptr<ImageView>>& tiles() const;

private:
    struct Post {
        const std::string& title;
        const std::string& formatTime;
        const std::string& nickname;
        const std::string& photoType;
        const std::string& url;
        const std::optional<std::string>& thumbnailUrl;
        const std::string& videoLogoUrl;
        const std::string& content;
        const std::string& senderId;
    };
    double fill(const Post& post, bool recipe);
    void placeHead(const Post& post);
    // The layout step: media, text, buttons; answers the height.
    double layout(const Post& post, bool recipe);

    std::unique_ptr<HomeworkRowMedia> m_media;
    Rect m_titleFrame;
    Rect m_timeFrame;
    Rect m_pictureFrame;
};

}
