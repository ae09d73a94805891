// Image: a picture with a size in points, a scale and real pixels (a cairo ARGB32 surface); made
// by decoding JPEG or PNG data, by drawing (ImageContext), from a colour, or by name from the app's
// resources. Immutable: the variants (resizable, reoriented) share the pixels.
//
//     auto photo = Image::fromDataFitting(bytes, { 720, 960 });
//     auto upload = photo->jpegData(0.5);
#pragma once

#include "platform/foundation/Color.h"
#include "platform/foundation/Geometry.h"
#include "platform/media/CairoSurface.h"
#include "platform/media/ImageOrientation.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorlo {

enum class ImageResizingMode { Tile, Stretch };

class Image {
public:
    // `surface` must be a non-null ARGB32 image surface.
    Image(SurfacePtr surface, double scale, ImageOrientation orientation = ImageOrientation::Up);

    static std::shared_ptr<Image> withSurface(SurfacePtr surface, double scale = 1,
        ImageOrientation orientation = ImageOrientation::Up);
    // Decodes JPEG (its EXIF orientation applied) or PNG data; null for anything else.
    static std::shared_ptr<Image> fromData(std::span<const std::uint8_t> data, double scale = 1);
    // Decodes shrunk to fit inside `fitPixels` (aspect kept, never enlarged); a JPEG is scaled in the
    // decoder first, so a large photo never exists at full size.
    static std::shared_ptr<Image> fromDataFitting(std::span<const std::uint8_t> data, Size fitPixels, double scale = 1);
    // A file's picture; "name@2x.png" gives scale 2.
    static std::shared_ptr<Image> contentsOfFile(const std::filesystem::path& path);
    // The app's picture resource of that name (see ImageResources); null when there is none.
    static std::shared_ptr<Image> imageNamed(const std::string& name, double preferredScale = 2);
    // A one-point image of the colour.
    static std::shared_ptr<Image> imageWithColor(const Color& color);

    // In points: the upright picture's pixel size over the scale.
    Size size() const;
    double scale() const { return m_scale; }
    ImageOrientation orientation() const { return m_orientation; }
    // The stored bitmap (before orientation).
    int pixelWidth() const;
    int pixelHeight() const;
    const SurfacePtr& surface() const { return m_surface; }
    // Straight RGBA of the stored bitmap's pixel; transparent outside it.
    Rgba pixelAt(int x, int y) const;

    EdgeInsets capInsets() const { return m_capInsets; }
    ImageResizingMode resizingMode() const { return m_resizingMode; }
    bool isResizable() const { return m_capInsets != EdgeInsets {}; }
    // The same pixels drawn with fixed caps (points) and a tiled or stretched middle.
    std::shared_ptr<Image> resizableImage(const EdgeInsets& capInsets, ImageResizingMode mode = ImageResizingMode::Tile) const;
    // The older form: caps from the left and top, the one-point middle stretched.
    std::shared_ptr<Image> stretchableImage(double leftCapWidth, double topCapHeight) const;

    std::shared_ptr<Image> withOrientation(ImageOrientation orientation) const;
    // The pixels turned upright (orientation Up); this image itself when already upright.
    std::shared_ptr<Image> upright() const;
    // The bitmap turned upright, as a surface.
    SurfacePtr uprightSurface() const;

    // Encodings of the upright picture; empty on failure.
    std::vector<std::uint8_t> jpegData(double quality) const;
    std::vector<std::uint8_t> pngData() const;

    // Draws into a context whose units are points, honouring orientation and cap insets.
    void drawInRect(cairo_t* cr, const Rect& rect, double alpha = 1) const;

private:
    void drawCell(cairo_t* cr, cairo_surface_t* upright, const Rect& source, const Rect& target, bool tile, double alpha) const;

    SurfacePtr m_surface;
    double m_scale { 1 };
    ImageOrientation m_orientation { ImageOrientation::Up };
    EdgeInsets m_capInsets;
    ImageResizingMode m_resizingMode { ImageResizingMode::Tile };
};

}
