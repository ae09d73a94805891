// homeWorkCellDelegate: what the homework post row of the homework detail tells its screen: a tap
// on one of its pictures or on the video (the tapped view, the row's index path).
#pragma once

#include "platform/ui/IndexPath.h"

namespace vorlo {

class ImageView;

struct homeWorkCellDelegate {
    virtual ~homeWorkCellDelegate() = default;
    virtual void imageClickAction(ImageView&, const IndexPath&) { }
};

}
