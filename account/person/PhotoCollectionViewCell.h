// PhotoCollectionViewCell: a photo slot of the person-centre header's album strip, built by the
// layout file "PhotoCollectionViewCell": a picture with rounded corners in a white frame.
#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace vorlo {

class ImageView;

class PhotoCollectionViewCell : public CollectionViewCell {
public:
    static constexpr const char* layoutName = "PhotoCollectionViewCell";
    static constexpr const char* reuseIdentifier = "reuse";

    static void registerLayout();
    static std::shared_ptr<PhotoCollectionViewCell> load();

    PhotoCollectionViewCell();

    std::shared_ptr<ImageView> phoImage;

protected:
    void layoutSubviews() override;
};

}
