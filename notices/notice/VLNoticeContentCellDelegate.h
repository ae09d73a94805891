// VLNoticeContentCellDelegate: how a content row tells the notice detail the height a picture takes
// once its download told its size.
#pragma once

namespace vorlo {

struct VLNoticeContentCellDelegate {
    virtual ~VLNoticeContentCellDelegate() = default;
    // `index` is the content row whose picture it is.
    virtual void refreshPictureHeight(double height, long long index) { (void)height, (void)index; }
};

}
