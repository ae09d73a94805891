/*
 * Keeps only a weak reference to the thumbnail view; a null or non-image view clears the
 * placeholder.
 */
#include "core/requests/BrowserPhoto.h"

#include "platform/ui/ImageView.h"

namespace vorlo {

void BrowserPhoto::setSrcImageView(const std::shared_ptr<View>& view)
{
    srcImageView = view;
    auto* imageView = dynamic_cast<ImageView*>(view.get());
    placeholder = imageView ? imageView->image() : nullptr;
}

}
