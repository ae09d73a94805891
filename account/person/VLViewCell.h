// VLViewCell: an entry of the person-centre header's strip, built by the layout file "VLViewCell":
// a picture above its title.
#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace vorlo {

class ImageView;
class Label;

class VLViewCell : public CollectionViewCell {
public:
    static constexpr const char* layoutName = "VLViewCell";
    static constexpr const char* reuseIdentifier = "cell";

    static void registerLayout();
    static std::shared_ptr<VLViewCell> load();

    VLViewCell();

    std::shared_ptr<ImageView> phImageView;
    std::shared_ptr<Label> titleLabel;

protected:
    void layoutSubviews() override;
};

}
