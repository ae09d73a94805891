// stuHomeWorkCellDelegate: what an answer row of the homework detail tells its screen: a tap on one
// of its pictures or on the play mark (the tapped view, the row's index path).
#pragma once

#include "platform/ui/IndexPath.h"

namespace vorlo {

class ImageView;

struct stuHomeWorkCellDelegate {
    virtual ~stuHomeWorkCellDelegate() = default;
    virtual void imageClickAction1(ImageView&, const IndexPath&) { }
};

}
