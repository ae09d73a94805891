// AvatarImageCell: what the header cell's avatar strip needs of the avatar cell that the layout file
// "moreCollectionViewCell" builds: its picture view. The account screens' avatar cell adopts it.
#pragma once

#include <memory>

namespace vorlo {

class ImageView;

struct AvatarImageCell {
    virtual ~AvatarImageCell() = default;
    virtual std::shared_ptr<ImageView> backImageView() const = 0;
};

}
