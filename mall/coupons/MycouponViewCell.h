// MycouponViewCell: a picture tile of the coupons hub (layout "MycouponViewCell"): the server's
// picture filling the tile and a title over it.
#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace vorlo {

class ImageView;
class Label;

class MycouponViewCell : public CollectionViewCell {
public:
    static constexpr const char* kNibName = "MycouponViewCell";

    MycouponViewCell();
    static std::shared_ptr<MycouponViewCell> fromNib();

    std::shared_ptr<ImageView> backImage;
    std::shared_ptr<Label> title;

protected:
    void layoutSubviews() override;
};

}
