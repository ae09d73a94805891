/*
 * Finds QR codes by reducing the upright picture to a grey plane and handing that to a zbar
 * scanner with the other code types switched off. The grey bytes are borrowed by the zbar image,
 * so they outlive it, and the texts are copied out before the zbar objects are destroyed.
 */
#include "platform/media/QrCodeReader.h"

#include "platform/media/Image.h"

#include <zbar.h>

#include <cstdint>
#include <vector>

namespace vorlo {

using namespace zbar; // the C interface, which zbar.h declares in its namespace under C++

namespace {

// The upright picture as 8-bit luminance (transparent parts count as white paper).
std::vector<std::uint8_t> luminance(const Image& image, int& width, int& height)
{
    SurfacePtr surface = image.uprightSurface();
    if (!surface)
        return {};
    cairo_surface_flush(surface.get());
    width = cairo_image_surface_get_width(surface.get());
    height = cairo_image_surface_get_height(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    const auto* data = cairo_image_surface_get_data(surface.get());
    std::vector<std::uint8_t> grey(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = row[x];
            int a = int(p >> 24), r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            // Premultiplied colour over white.
            int white = 255 - a;
            // The weights add up to 1000, and a premultiplied channel is at most its alpha, so the
            // result stays within 0 to 255. A fully transparent pixel gives 255, opaque black 0,
            // and black at alpha 128 gives 127.
            grey[std::size_t(y) * width + x] = std::uint8_t(((r + white) * 299 + (g + white) * 587 + (b + white) * 114) / 1000);
        }
    }
    return grey;
}

}

std::vector<std::string> QrCodeReader::decode(const Image& image)
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> grey = luminance(image, width, height);
    std::vector<std::string> texts;
    if (grey.empty())
        return texts;
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // The order matters: turning off all types after enabling QR would disable it too.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* frame = zbar_image_create();
    zbar_image_set_format(frame, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(frame, unsigned(width), unsigned(height));
    // No cleanup handler is given, so the vector keeps ownership of the bytes.
    zbar_image_set_data(frame, grey.data(), grey.size(), nullptr);
    if (zbar_scan_image(scanner, frame) > 0) {
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(frame); symbol; symbol = zbar_symbol_next(symbol)) {
            // The length is passed explicitly, so a text containing zero bytes is not cut short.
            if (zbar_symbol_get_type(symbol) == ZBAR_QRCODE)
                texts.emplace_back(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
        }
    }
    zbar_image_destroy(frame);
    zbar_image_scanner_destroy(scanner);
    return texts;
}

}
