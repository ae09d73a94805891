/*
 * Paints a picture that encodes pixel positions straight into a cairo surface, has ImageMagick cut
 * the same PNG, and reports how far the cut under test strays from that reference. The screen
 * scope changes the shared main screen, so nested scopes do not restore each other's size.
 */
#include "tests/widgets/CropScreensTestSupport.h"

#include "platform/ui/Screen.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/support/ImageTools.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vorlo::croptest {

MainScreenScope::MainScreenScope(double width, double height, double scale)
{
    Screen::main().setSize({ width, height });
    Screen::main().setScale(scale);
}

MainScreenScope::~MainScreenScope() { Screen::main().reset(); }

std::shared_ptr<Image> codedPicture(int width, int height, double scale)
{
    SurfacePtr surface = makeSurface(width, height);
    auto* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        // The stride is counted in bytes and may exceed width * 4, so the row is found in bytes
        // before it is read as pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x)
            row[x] = premultiply({ std::uint8_t(x % 251), std::uint8_t(y % 241), std::uint8_t((x + 3 * y) % 256), 255 });
    }
    // Cairo must be told of pixels written directly, or it may keep using cached contents.
    cairo_surface_mark_dirty(surface.get());
    return Image::withSurface(surface, scale);
}

int differenceFromMagickCrop(const Image& source, const Image& cut, int x, int y, int width, int height,
    const std::filesystem::path& folder)
{
    auto file = folder / "crop-source.png";
    test::writeBytes(file, source.pngData());
    std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
    auto reference = test::magickPixels(file, "-crop " + geometry + " +repage");
    return test::compare(cut, reference).maximum;
}

}
