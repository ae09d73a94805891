// moreCollectionViewCell: the square picture cell of the person centre's grid, built by the layout
// file "moreCollectionViewCell": one picture view with rounded, clipped corners. The detail
// headers' avatar strip loads the same layout file.
//
//     moreCollectionViewCell::registerLayout();
//     collection->registerClass([](const std::string&) { return moreCollectionViewCell::load(); }, "reuse");
#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "widgets/cells/AvatarImageCell.h"

#include <memory>

namespace vorlo {

class ImageView;

class moreCollectionViewCell : public CollectionViewCell, public AvatarImageCell {
public:
    static constexpr const char* layoutName = "moreCollectionViewCell";
    static constexpr double cornerRadius = 10;

    // Registers the builder of the layout file.
    static void registerLayout();
    // A cell from the layout file (made directly when no builder is registered).
    static std::shared_ptr<moreCollectionViewCell> load();

    moreCollectionViewCell();

    std::shared_ptr<ImageView> backImageView() const override { return m_backImageView; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ImageView> m_backImageView;
};

}
