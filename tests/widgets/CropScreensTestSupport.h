// CropScreensTestSupport: what the clipping and crop screen tests share: the main screen set for a
// test and put back afterwards, pictures whose every pixel tells its place, and the reference cut
// made by ImageMagick from the same pixels.
#pragma once

#include "platform/media/Image.h"

#include <filesystem>
#include <memory>

namespace vorlo::croptest {

// Sets the main screen's size (and scale) and restores the default afterwards.
class MainScreenScope {
public:
    MainScreenScope(double width, double height, double scale = 2);
    ~MainScreenScope();
    MainScreenScope(const MainScreenScope&) = delete;
    MainScreenScope& operator=(const MainScreenScope&) = delete;
};

// An opaque picture of `width` by `height` pixels at `scale` whose pixel (x, y) is
// (x mod 251, y mod 241, (x + 3y) mod 256): a cut shifted by one pixel never matches.
std::shared_ptr<Image> codedPicture(int width, int height, double scale = 1);

// The largest channel difference between `cut` and ImageMagick's
// `-crop WxH+X+Y +repage` of `source` (written as PNG under `folder`); 256 when the sizes differ.
int differenceFromMagickCrop(const Image& source, const Image& cut, int x, int y, int width, int height,
    const std::filesystem::path& folder);

}
