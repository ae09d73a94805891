// VLCourseViewCell: one row of the course list: the sender's round picture, the title, the line of
// time, sender and browse count (or the sending state of a pending publication, with its retry
// area), one large picture, a video cover or a grid of pictures, the text cut to three lines, and
// the modify and delete buttons of the sender. Filling a row lays it out and gives its height; a
// measuring row (measuringCell) lays out the same without loading pictures.
//
//     auto cell = VLCourseViewCell::fromNib();
//     double height = cell->setmodel(&course, indexPath);
#pragma once

#include "classlife/courses/CourseModel.h"

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class EmojiTextLabel;
class Image;
class ImageView;
class Label;
class VLBackgroundTask;

class VLCourseViewCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "VLCourseViewCell";
    static constexpr const char* kSending = "发送中";
    static constexpr const char* kSendFailed = "发送失败，重发";
    static constexpr double kMediaTop = 75;
    static constexpr double kTextMaxHeight = 60;

    VLCourseViewCell();

    static void registerLayout();
    static std::shared_ptr<VLCourseViewCell> fromNib();
    // A row that only measures: no pictures are loaded and the text is not dressed.
    static std::shared_ptr<VLCourseViewCell> measuringCell();

    void awakeFromNib();

    // A course row; answers its height (0 for none).
    double setmodel(const CourseModel* model, const IndexPath& indexPath);
    double returnCellHeight(const CourseModel* model, const IndexPath& indexPath) { return setmodel(model, indexPath); }
    // A pending publication's row; answers its height.
    double initData(const VLBackgroundTask& task);
    double caculateCellHeight(const VLBackgroundTask& task) { return initData(task); }

    std::shared_ptr<ImageView> userLogo;
    std::shared_ptr<Label> titleLabel;
    std::shared_ptr<Label> issueLabel;
    std::shared_ptr<ImageView> imags;
    std::shared_ptr<ImageView> videoIcon;
    std::shared_ptr<EmojiTextLabel> content;
    std::shared_ptr<Button> revampButton;
    std::shared_ptr<Button> deleteButton;
    std::shared_ptr<Button> retryButton;
    std::shared_ptr<View> bgImageView;
    std::vector<std::string> imageArray;
    double imageHeight { 0 };

    // The grid's picture views of the last fill.
    const std::vector<std::shared_ptr<ImageView>>& tiles() const { return m_tiles; }

private:
    // What the picture area shows: pictures by path, or pictures in hand (a pending row's).
    struct Media {
        long long photoType { 0 };
        std::vector<std::string> paths;
        std::vector<std::shared_ptr<Image>> images;
        std::string cover;
        std::shared_ptr<Image> coverImage;
        std::size_t count() const { return images.empty() ? paths.size() : images.size(); }
    };
    static Media mediaOf(const CourseModel& model);
    void showAvatar(const std::string& path, long long level);
    // Lays out the picture area; answers the top of the text.
    double layoutMedia(const Media& media);
    void showLarge(const std::string& path, const std::shared_ptr<Image>& image);
    void showPlayMark();
    // Lays out the text and the buttons below it; answers the row height.
    double layoutText(double top, const std::string& text, bool buttons);

    std::vector<std::shared_ptr<ImageView>> m_tiles;
    Rect m_contentFrame;
    Rect m_revampFrame;
    Rect m_deleteFrame;
    bool m_measuresOnly { false };
};

}
