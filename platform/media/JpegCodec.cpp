/*
 * Decodes JPEG data into upright cairo surfaces and encodes surfaces back to JPEG through libjpeg.
 * Decoding reads the stored size, works out the target from the box and the EXIF orientation, lets
 * libjpeg do a coarse shrink, and then scales and turns the result. Fatal library errors jump back
 * to a setjmp in the function that made the call, which cleans up and returns false.
 */
#include "platform/media/JpegCodec.h"

#include "platform/foundation/Log.h"
#include "platform/media/ExifOrientation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

namespace vorlo {

namespace {

// Cairo keeps ARGB32 pixels as native-endian 32-bit words, so the byte order in memory depends on
// the machine: blue comes first on little-endian. Decoding to the variant with A fills alpha with
// 255, making the picture opaque.
constexpr J_COLOR_SPACE kDecodeSpace = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
// The X variant skips the fourth byte. Cairo colours are premultiplied, so dropping alpha gives
// the picture as it looks over black.
constexpr J_COLOR_SPACE kEncodeSpace = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the caller.
struct ErrorManager {
    // Must stay the first member: the handlers get a pointer to this base and cast it to the whole
    // ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    // The data ended before the picture did (the decoder would fill the rest with grey).
    bool truncated;
};

void onError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, message);
    Log::warning("JpegCodec", message);
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void onMessage(j_common_ptr info, int level)
{
    // Negative levels are warnings, and libjpeg carries on after them. Running out of data is
    // noted for decodeScaled to check; other messages are dropped.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager*>(info->err)->truncated = true;
}

// Decodes into `out` at the decoder's scale n/8; plain C data only between setjmp and longjmp.
bool decodeScaled(std::span<const std::uint8_t> data, int targetW, int targetH, SurfacePtr& out)
{
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    // The error manager is set before the decoder is created, because creation itself can report
    // an error.
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    // Returns 0 when first called and 1 when onError jumps here. The zeroed struct lets destroy
    // work even if creation had not finished, and `out` belongs to the caller, so clearing it
    // releases a half-filled surface.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        out = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = kDecodeSpace;
    info.scale_denom = 8;
    info.scale_num = 8;
    if (targetW > 0 && targetH > 0) {
        for (unsigned num = 1; num < 8; ++num) {
            // Rounds up as libjpeg does for its output size. For 1000 by 800 and a target of 300
            // by 240, 2/8 gives 250 by 200, too small, and 3/8 gives 375 by 300, so 3 is chosen.
            // If nothing below 8 covers the target, full size stays.
            unsigned long w = (info.image_width * num + 7) / 8, h = (info.image_height * num + 7) / 8;
            if (w >= unsigned(targetW) && h >= unsigned(targetH)) {
                info.scale_num = num;
                break;
            }
        }
    }
    jpeg_start_decompress(&info);
    out = makeSurface(int(info.output_width), int(info.output_height));
    if (!out) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    auto* base = cairo_image_surface_get_data(out.get());
    int stride = cairo_image_surface_get_stride(out.get());
    while (info.output_scanline < info.output_height) {
        // Rows are decoded straight into the surface, stepping by cairo's stride, which may be
        // larger than the row's pixels.
        JSAMPROW row = base + std::size_t(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // A picture cut short is no picture: its lower part would show grey.
    if (errors.truncated) {
        jpeg_destroy_decompress(&info);
        out = nullptr;
        return false;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(out.get());
    return true;
}

// Reads the header without decoding pixels. The size is that of the stored picture, before any
// EXIF turn.
bool readDimensions(std::span<const std::uint8_t> data, int& w, int& h)
{
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    w = int(info.image_width), h = int(info.image_height);
    jpeg_destroy_decompress(&info);
    return true;
}

bool encodeRows(const SurfacePtr& surface, int quality, unsigned char*& buffer, unsigned long& size)
{
    jpeg_compress_struct info {};
    ErrorManager errors {};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // The buffer comes in null, so libjpeg allocates the output itself; the pointer and byte count
    // are final once compression has finished.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(cairo_image_surface_get_width(surface.get()));
    info.image_height = JDIMENSION(cairo_image_surface_get_height(surface.get()));
    info.input_components = 4;
    info.in_color_space = kEncodeSpace;
    // Needs the input colour space set first, since the defaults depend on it, and also sets a
    // default quality, so the caller's quality has to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    auto* base = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = base + std::size_t(info.next_scanline) * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}

void JpegCodec::fitSize(int width, int height, Size box, int& outWidth, int& outHeight)
{
    outWidth = width, outHeight = height;
    if (box.isEmpty() || width <= 0 || height <= 0)
        return;
    // The 1.0 prevents enlarging. For 4000 by 3000 in a 1000 by 1000 box the factor is 0.25,
    // giving 1000 by 750. A very thin picture could round to 0, hence the minimum of 1 below.
    double f = std::min({ box.width / width, box.height / height, 1.0 });
    outWidth = std::max(1, int(std::lround(width * f)));
    outHeight = std::max(1, int(std::lround(height * f)));
}

SurfacePtr JpegCodec::decode(std::span<const std::uint8_t> data, Size fitPixels)
{
    int w = 0, h = 0;
    if (data.empty() || !readDimensions(data, w, h))
        return nullptr;
    ImageOrientation orientation = ExifOrientation::readFromJpeg(data);
    bool swap = swapsAxes(orientation);
    int uprightW = 0, uprightH = 0;
    fitSize(swap ? h : w, swap ? w : h, fitPixels, uprightW, uprightH);
    // The box applies to the upright picture, but the decoder works on stored axes, so the result
    // is swapped back. Stored 4000 by 3000 with orientation Right in a 600 by 800 box is 600 by
    // 800 upright, so the target is 800 by 600.
    int targetW = swap ? uprightH : uprightW, targetH = swap ? uprightW : uprightH;
    SurfacePtr raw;
    if (!decodeScaled(data, fitPixels.isEmpty() ? 0 : targetW, fitPixels.isEmpty() ? 0 : targetH, raw))
        return nullptr;
    // Scaling comes before turning because the target is in stored axes.
    return ExifOrientation::apply(scaleSurfaceNearSize(raw, targetW, targetH), orientation);
}

std::vector<std::uint8_t> JpegCodec::encode(const SurfacePtr& surface, double quality)
{
    if (!surface || cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32)
        return {};
    cairo_surface_flush(surface.get());
    // NaN would pass through clamp and has no defined rounding, so it is taken as full quality;
    // 0.85 becomes 85.
    int q = int(std::lround(std::clamp(std::isnan(quality) ? 1.0 : quality, 0.0, 1.0) * 100));
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = encodeRows(surface, q, buffer, size);
    std::vector<std::uint8_t> bytes;
    if (ok)
        bytes.assign(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

}
