// BrowserPhoto: one item of the full-screen photo browsers (the albums and activities screens
// provide them through AppSeams): a picture in memory or an absolute URL to load, and the thumbnail
// view it opens from.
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
};

}
