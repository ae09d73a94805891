// CourseCellDelegate: how the course and recipe detail's content row tells its screen that a
// picture or the video cover was tapped (the view's tag is the picture's index).
#pragma once

namespace vorlo {

class ImageView;
struct IndexPath;

struct CourseCellDelegate {
    virtual ~CourseCellDelegate() = default;
    virtual void imageClickAction(ImageView& /*view*/, const IndexPath& /*indexPath*/) { }
};

}
