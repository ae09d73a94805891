#include "platform/media/PngCodec.h"

#include "platform/foundation/Log.h"

#include <png.h>

namespace vorlo {

SurfacePtr PngCodec::decode(std::span<const std::uint8_t> data)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (data.empty() || !png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    SurfacePtr out = makeSurface(int(image.width), int(image.height));
    if (!out) {
        png_image_free(&image);
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        Log::warning("PngCodec", image.message);
        png_image_free(&image);
        return nullptr;
    }
    auto* base = cairo_image_surface_get_data(out.get());
    int stride = cairo_image_surface_get_stride(out.get());
    const std::uint8_t* p = rgba.data();
    for (png_uint_32 y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + std::size_t(y) * stride);
        for (png_uint_32 x = 0; x < image.width; ++x, p += 4)
            row[x] = premultiply({ p[0], p[1], p[2], p[3] });
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

std::vector<std::uint8_t> PngCodec::encode(const SurfacePtr& surface)
{
    if (!surface || cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32)
        return {};
    cairo_surface_flush(surface.get());
    int w = cairo_image_surface_get_width(surface.get()), h = cairo_image_surface_get_height(surface.get());
    auto* base = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    std::uint8_t* p = rgba.data();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(base + std::size_t(y) * stride);
        for (int x = 0; x < w; ++x, p += 4) {
            Rgba c = unpremultiply(row[x]);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return {};
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

}
