// VLAddViewCell: the add cell at the end of the person-centre header's album strip, built by the
// layout file "VLAddViewCell": the add picture in a white frame with rounded corners.
#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace vorlo {

class ImageView;

class VLAddViewCell : public CollectionViewCell {
public:
    static constexpr const char* layoutName = "VLAddViewCell";
    static constexpr const char* reuseIdentifier = "add";

    static void registerLayout();
    static std::shared_ptr<VLAddViewCell> load();

    VLAddViewCell();

    std::shared_ptr<ImageView> addImageView;

protected:
    void layoutSubviews() override;
};

}
