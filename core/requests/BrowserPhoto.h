// BrowserPhoto: one item of the full-screen photo browsers (the albums and activities screens
// provide them through AppSeams): a picture in memory or an absolute URL to load, and the thumbnail
// view it opens from. The browser sets firstShow and index; placeholder is what the thumbnail view
// showed when it was assigned through setSrcImageView, shown while the full picture loads.
#pragma once

#include <memory>
#include <string>

namespace vorlo {

class Image;
class View;

struct BrowserPhoto {
    std::shared_ptr<Image> image;
    std::weak_ptr<View> srcImageView;
    std::string url;
    bool firstShow = false;
    int index = 0;
    std::shared_ptr<Image> placeholder = nullptr;

    // Keeps the view and takes the picture it shows (an image view's) as the placeholder.
    void setSrcImageView(const std::shared_ptr<View>& view);
};

}
