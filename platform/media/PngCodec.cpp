/*
 * Turns PNG bytes into premultiplied surfaces and back. Decoding takes one of two routes: a
 * picture at least twice its fitted size each way is read row by row and averaged into blocks, and
 * any other is decoded whole and then scaled. On the row route the header is opened first, since
 * its width and height size both the block surface and the row buffer; the rows follow in order,
 * and finishing writes out the last block row. libpng works on straight RGBA bytes here, so pixels
 * are premultiplied on the way in and unpremultiplied on the way out.
 */
#include "platform/media/PngCodec.h"

#include "platform/foundation/Log.h"
#include "platform/media/ImageHeader.h"
#include "platform/media/JpegCodec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace vorlo {

namespace {

// The whole picture at once, through libpng's simplified reader.
SurfacePtr decodeWhole(std::span<const std::uint8_t> data)
{
    // The simplified reader keeps its state in this struct, so the early exits free it. The struct
    // must be zeroed and given its version before the first call.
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
    // A row stride of 0 asks for tightly packed rows, which is why one pointer can run through the
    // whole buffer below while the surface is stepped by its own stride.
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

// Averages RGBA rows over blocks of `factor` x `factor` pixels (premultiplied) into a surface
// 1 / factor the size, one block row at a time.
class BlockShrink {
public:
    // Sizes are rounded up so that a partial block at the right or bottom still gets a pixel:
    // width 10 with factor 4 gives (10 + 3) / 4 = 3 columns. Without a surface the sums stay
    // empty, so surface() must be checked before add() is called.
    BlockShrink(int width, int height, int factor)
        : m_width(width)
        , m_factor(factor)
        , m_out(makeSurface((width + factor - 1) / factor, (height + factor - 1) / factor))
        , m_sums(m_out ? std::size_t(cairo_image_surface_get_width(m_out.get())) * 4 : 0)
    {
    }

    SurfacePtr surface() const { return m_out; }

    // Row `y` of the picture, `m_width` RGBA pixels; rows come in order, some may be missing.
    void add(int y, const std::uint8_t* rgba)
    {
        // The first row of a new block row writes out the one before it. The sums hold a single
        // block row, so this must come before the new row is added.
        if (y / m_factor != m_row)
            flush();
        m_row = y / m_factor;
        ++m_rowsTaken;
        for (int x = 0; x < m_width; ++x, rgba += 4) {
            // Premultiplied before summing, so that the hidden colour of transparent pixels does
            // not bleed into the mean.
            const std::uint32_t word = premultiply({ rgba[0], rgba[1], rgba[2], rgba[3] });
            std::uint64_t* sum = &m_sums[std::size_t(x / m_factor) * 4];
            sum[0] += word >> 24;
            sum[1] += (word >> 16) & 0xFF;
            sum[2] += (word >> 8) & 0xFF;
            sum[3] += word & 0xFF;
        }
    }

    // Writes the last block row; a block row that got no picture row repeats the one above it.
    SurfacePtr finish()
    {
        flush();
        cairo_surface_mark_dirty(m_out.get());
        return m_out;
    }

private:
    void flush()
    {
        // Nothing gathered means nothing to write, and it keeps the divisor below from being zero.
        if (m_rowsTaken == 0)
            return;
        auto* base = cairo_image_surface_get_data(m_out.get());
        const int stride = cairo_image_surface_get_stride(m_out.get());
        const int outWidth = cairo_image_surface_get_width(m_out.get());
        auto* row = reinterpret_cast<std::uint32_t*>(base + std::size_t(m_row) * stride);
        for (int x = 0; x < outWidth; ++x) {
            // The last block may be narrower than the factor: with width 10 and factor 4, column 2
            // covers min(4, 10 - 8) = 2 pixels. Dividing by the pixels really added keeps the edge
            // from darkening.
            const std::uint64_t columns = std::uint64_t(std::min(m_factor, m_width - x * m_factor));
            const std::uint64_t n = columns * std::uint64_t(m_rowsTaken);
            std::uint64_t* sum = &m_sums[std::size_t(x) * 4];
            // Adding half the count rounds to the nearest value: a sum of 7 over 4 pixels gives (7
            // + 2) / 4 = 2.
            auto mean = [&](int i) { return std::uint32_t((sum[i] + n / 2) / n); };
            row[x] = mean(0) << 24 | mean(1) << 16 | mean(2) << 8 | mean(3);
        }
        for (int y = m_written + 1; y < m_row; ++y)
            std::memcpy(base + std::size_t(y) * stride, base + std::size_t(m_written) * stride, std::size_t(outWidth) * 4);
        m_written = m_row;
        std::fill(m_sums.begin(), m_sums.end(), 0);
        m_rowsTaken = 0;
    }

    int m_width { 0 };
    int m_factor { 1 };
    SurfacePtr m_out;
    std::vector<std::uint64_t> m_sums;
    int m_row { 0 };
    int m_rowsTaken { 0 };
    int m_written { -1 };
};

struct MemorySource {
    std::span<const std::uint8_t> data;
    std::size_t at { 0 };
};

void readFromMemory(png_structp png, png_bytep out, png_size_t size)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // The position never passes the size, so the subtraction cannot wrap. png_error() does not
    // return, so the copy is reached only when enough bytes are left.
    if (source->data.size() - source->at < size)
        png_error(png, "the data ends early");
    std::memcpy(out, source->data.data() + source->at, size);
    source->at += size;
}

void warnQuietly(png_structp, png_const_charp) { }
// libpng requires an error handler that does not return; this one jumps to the setjmp point set
// last, which makes the function holding it return false.
[[noreturn]] void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The rows of the opened picture into `shrink`; `row` holds one row. False on an error of the data.
// Only what libpng owns lives here, so that its error jump leaves nothing undone.
bool readRows(png_structp png, png_bytep row, png_uint_32 width, png_uint_32 height, bool interlaced, BlockShrink& shrink)
{
    // The jump point is set anew because the one made in openRows() ended with that call.
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (!interlaced) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row, nullptr);
            shrink.add(int(y), row);
        }
        return true;
    }
    // Passes 1 to 6 are read and dropped; the seventh holds the odd rows whole.
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        // A pass without rows or columns has no data in the stream and must not be read. A picture
        // 4 pixels wide has none in the second pass, which starts at column 4.
        const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
        if (rows == 0 || PNG_PASS_COLS(width, pass) == 0)
            continue;
        for (png_uint_32 i = 0; i < rows; ++i) {
            png_read_row(png, row, nullptr);
            // Rows of the last pass map to odd picture rows: pass row 0 is row 1, and pass row 1
            // is row 3.
            if (pass == PNG_INTERLACE_ADAM7_PASSES - 1)
                shrink.add(int(PNG_ROW_FROM_PASS_ROW(i, pass)), row);
        }
    }
    return true;
}

// Frees the libpng structs on each way out of decodeShrinking(), also when only the first was
// created. It lives there, outside the functions that an error jump leaves.
struct ReadStructs {
    png_structp png { nullptr };
    png_infop info { nullptr };
    ~ReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Reads the header and sets the transforms to 8-bit RGBA; false when the data is no PNG.
bool openRows(ReadStructs& structs, MemorySource& source, png_uint_32& width, png_uint_32& height, bool& interlaced)
{
    png_structp png = structs.png;
    png_infop info = structs.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &source, readFromMemory);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    // Palettes, low-depth greys and transparency chunks are expanded, 16-bit samples scaled to 8,
    // grey widened to RGB and an opaque alpha added where none exists, so each colour type ends as
    // four bytes a pixel. Alpha stays straight, as BlockShrink premultiplies by itself.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_read_update_info(png, info);
    // The caller's row buffer holds exactly width * 4 bytes, so a picture with another row size is
    // refused before a row is read.
    return png_get_rowbytes(png, info) == png_size_t(width) * 4;
}

// The picture shrunk by `factor` as its rows are read.
SurfacePtr decodeShrinking(std::span<const std::uint8_t> data, int factor)
{
    ReadStructs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnQuietly);
    if (!structs.png)
        return nullptr;
    structs.info = png_create_info_struct(structs.png);
    if (!structs.info)
        return nullptr;
    MemorySource source { data };
    png_uint_32 width = 0, height = 0;
    bool interlaced = false;
    if (!openRows(structs, source, width, height, interlaced))
        return nullptr;
    BlockShrink shrink(int(width), int(height), factor);
    if (!shrink.surface())
        return nullptr;
    std::vector<png_byte> row(std::size_t(width) * 4);
    if (!readRows(structs.png, row.data(), width, height, interlaced, shrink)) {
        Log::warning("PngCodec", "the picture cannot be read");
        return nullptr;
    }
    return shrink.finish();
}

}

SurfacePtr PngCodec::decode(std::span<const std::uint8_t> data, Size fitPixels)
{
    int width = 0, height = 0;
    const bool sized = ImageHeader::pngSize(data, width, height);
    // Refused from the header alone, before pixel memory is taken. The product is formed in 64
    // bits because two large int sides could overflow.
    if (sized && std::int64_t(width) * height > maxSurfacePixels)
        return nullptr;
    if (sized && !fitPixels.isEmpty()) {
        int fitW = 0, fitH = 0;
        JpegCodec::fitSize(width, height, fitPixels, fitW, fitH);
        // The smaller quotient keeps the block-shrunk picture at least as large as the fitted one,
        // leaving only a reduction for the final filter. For 1000 x 750 fitted to 400 x 300 it is
        // min(2, 2) = 2, giving 500 x 375 and then 400 x 300.
        const int factor = std::min(width / fitW, height / fitH);
        if (factor >= 2) {
            SurfacePtr shrunk = decodeShrinking(data, factor);
            return shrunk ? scaleSurfaceNearSize(shrunk, fitW, fitH) : nullptr;
        }
    }
    SurfacePtr whole = decodeWhole(data);
    if (!whole || fitPixels.isEmpty())
        return whole;
    // Measured on the decoded surface, since the header reader may have found no size; width and
    // height now receive the fitted size.
    JpegCodec::fitSize(cairo_image_surface_get_width(whole.get()), cairo_image_surface_get_height(whole.get()), fitPixels, width, height);
    return scaleSurface(whole, width, height);
}

std::vector<std::uint8_t> PngCodec::encode(const SurfacePtr& surface)
{
    if (!surface || cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32)
        return {};
    // Pending drawing must reach the pixel memory before it is read directly.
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
    // Called without a buffer, libpng only reports the size needed; the second call writes the
    // bytes and sets the size to what was used, to which the vector is then cut.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return {};
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

}
