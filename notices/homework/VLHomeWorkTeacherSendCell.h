// VLHomeWorkTeacherSendCell: the homework post row of the homework detail: title, time, teacher,
// the pictures or the video cover, the text and, for a teacher holding the homework edit right,
// the modify button. It lays itself out for its post and answers the height that results.
//
//     auto cell = VLHomeWorkTeacherSendCell::fromNib();
//     cell->setmodel(post, indexPath);
//     double height = cell->returnCellHeight(&post, indexPath);
#pragma once

#include "notices/homework/homeWorkCellDelegate.h"
#include "notices/homework/VLHomeWorkModel.h"
#include "widgets/cells/HomeworkRowMedia.h"

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class Button;
class EmojiTextLabel;
class ImageView;
class Label;

class VLHomeWorkTeacherSendCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "VLHomeWorkTeacherSendCell";

    VLHomeWorkTeacherSendCell();

    // A row from the layout "VLHomeWorkTeacherSendCell" (its builder registered on first use).
    static std::shared_ptr<VLHomeWorkTeacherSendCell> fromNib();
    void awakeFromNib();

    void setmodel(const VLHomeWorkModel& model, const IndexPath& indexPath);
    // 0 without a model.
    double returnCellHeight(const VLHomeWorkModel* model, const IndexPath& indexPath);
    double initImageAndContent(const VLHomeWorkModel& model, int row);

    std::shared_ptr<homeWorkCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<homeWorkCellDelegate> delegate) { m_delegate = std::move(delegate); }

    double imageHeight() const { return m_imageHeight; }
    double cellHeight() const { return m_cellHeight; }
    const IndexPath& curIndex() const { return m_curIndex; }
    const HomeworkRowMedia& media() const { return *m_media; }

    std::shared_ptr<Label> titleLab;
    std::shared_ptr<Label> timeLab;
    std::shared_ptr<Label> teacherName;
    std::shared_ptr<ImageView> issuseImgs;
    std::shared_ptr<EmojiTextLabel> content;
    std::shared_ptr<Button> modifyBtn;
    std::shared_ptr<ImageView> playImage;

private:
    std::unique_ptr<HomeworkRowMedia> m_media;
    std::weak_ptr<homeWorkCellDelegate> m_delegate;
    IndexPath m_curIndex;
    double m_imageHeight { 0 };
    double m_cellHeight { 0 };
    Rect m_teacherNameFrame;
};

}
