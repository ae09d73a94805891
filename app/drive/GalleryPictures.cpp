/*
 * Compares two pictures pixel by pixel and measures how much of an area has one colour. A
 * comparison first views both surfaces as raw words, then marks each pixel whose channels differ
 * too much, and groups the marks into clusters; the verdict needs both the share of marks and the
 * largest cluster within tolerance. The pixel code takes ARGB32 surfaces alone, so reading a file
 * converts other formats first. Nothing is kept between calls.
 */
#include "app/drive/GalleryPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <system_error>
#include <vector>

namespace vorlo {

namespace {

// A borrowed view of a surface's memory: it owns nothing, so the surface must outlive it. A null
// `data` means there is nothing to read, and callers test for that first.
struct Pixels {
    int width { 0 };
    int height { 0 };
    int stride { 0 };
    unsigned char* data { nullptr };
};

Pixels pixelsOf(const SurfacePtr& surface)
{
    // Any other format is refused, since wordAt reads four bytes per pixel with an alpha.
    if (!surface || cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32)
        return {};
    // Drawing still pending in cairo must reach memory before the bytes are read directly.
    cairo_surface_flush(surface.get());
    return { cairo_image_surface_get_width(surface.get()), cairo_image_surface_get_height(surface.get()),
        cairo_image_surface_get_stride(surface.get()), cairo_image_surface_get_data(surface.get()) };
}

// Does no range check, so callers keep x and y inside the picture. Rows are `stride` bytes apart,
// which may be more than width * 4.
std::uint32_t wordAt(const Pixels& pixels, int x, int y)
{
    return *reinterpret_cast<const std::uint32_t*>(pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.stride + x * 4);
}

// The largest difference of one channel, on straight (not premultiplied) values.
int channelDifference(std::uint32_t a, std::uint32_t b)
{
    if (a == b)
        return 0;
    const Rgba one = unpremultiply(a);
    const Rgba two = unpremultiply(b);
    // Alpha counts as a channel too: an opaque pixel against a fully transparent one gives 255,
    // whatever their colours.
    int largest = std::abs(int(one.a) - int(two.a));
    // Fully transparent pixels have no colour of their own.
    if (one.a != 0 && two.a != 0) {
        largest = std::max(largest, std::abs(int(one.r) - int(two.r)));
        largest = std::max(largest, std::abs(int(one.g) - int(two.g)));
        largest = std::max(largest, std::abs(int(one.b) - int(two.b)));
    }
    return largest;
}

std::string sizeText(const Pixels& pixels) { return std::to_string(pixels.width) + "x" + std::to_string(pixels.height); }

// The edges are inclusive, so a width is right - left + 1.
struct Cluster {
    long long size { 0 };
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };
};

// The largest group of marked pixels that touch one another by a side or a corner.
Cluster largestCluster(const std::vector<std::uint8_t>& marked, int width, int height)
{
    std::vector<std::uint8_t> seen(marked.size(), 0);
    // An explicit stack rather than recursion, because a cluster may be as large as the whole
    // picture.
    std::vector<int> stack;
    Cluster largest;
    for (int start = 0; start < width * height; ++start) {
        if (!marked[start] || seen[start])
            continue;
        // Pixels are numbered row by row: at width 10, number 23 is x 3, y 2.
        Cluster cluster { 0, start % width, start / width, start % width, start / width };
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width;
            const int y = at / width;
            ++cluster.size;
            cluster.left = std::min(cluster.left, x);
            cluster.right = std::max(cluster.right, x);
            cluster.top = std::min(cluster.top, y);
            cluster.bottom = std::max(cluster.bottom, y);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    // Without the test on x, the right neighbour of the last pixel in a row would
                    // be the first pixel of the next row.
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const int next = ny * width + nx;
                    if (marked[next] && !seen[next]) {
                        // Marked as seen when pushed, not when popped, so that a pixel with
                        // several marked neighbours is stacked and counted once.
                        seen[next] = 1;
                        stack.push_back(next);
                    }
                }
            }
        }
        // Of equally large clusters the first in row order stays. With no marks the size remains
        // 0.
        if (cluster.size > largest.size)
            largest = cluster;
    }
    return largest;
}

}

GalleryPictures::Comparison GalleryPictures::compare(const SurfacePtr& kept, const SurfacePtr& now, Tolerance tolerance)
{
    Comparison result;
    const Pixels before = pixelsOf(kept);
    const Pixels after = pixelsOf(now);
    if (!before.data || !after.data) {
        result.why = !before.data ? "there is no kept picture" : "nothing was drawn";
        return result;
    }
    if (before.width != after.width || before.height != after.height) {
        // There is no pixel-to-pixel match between two sizes, so every pixel of the new picture
        // counts as differing and no difference picture is made.
        result.pixels = static_cast<long long>(after.width) * after.height;
        result.differing = result.pixels;
        result.why = "the sizes differ: " + sizeText(before) + " kept, " + sizeText(after) + " now";
        return result;
    }
    result.pixels = static_cast<long long>(after.width) * after.height;
    result.difference = makeSurface(after.width, after.height);
    // Points into the memory of `result.difference`, so the rows written below are that picture.
    const Pixels marks = pixelsOf(result.difference);
    std::vector<std::uint8_t> marked(static_cast<std::size_t>(after.width) * after.height, 0);
    for (int y = 0; y < after.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(marks.data + static_cast<std::ptrdiff_t>(y) * marks.stride);
        for (int x = 0; x < after.width; ++x) {
            const std::uint32_t was = wordAt(before, x, y);
            // Strictly more than the tolerance: at 16, a step of 16 passes and 17 counts.
            if (channelDifference(was, wordAt(after, x, y)) > tolerance.channel) {
                ++result.differing;
                marked[static_cast<std::size_t>(y) * after.width + x] = 1;
                row[x] = premultiply({ 230, 0, 0, 255 });
            } else {
                // The kept picture, faded towards white so that the red marks stand out.
                const Rgba c = unpremultiply(was);
                // Keeps a quarter of the distance from white: 0 becomes 255 - 255 / 4 = 192, and
                // an opaque 255 stays 255.
                auto faded = [&](std::uint8_t v) { return static_cast<std::uint8_t>(255 - (255 - v * c.a / 255) / 4); };
                row[x] = premultiply({ faded(c.r), faded(c.g), faded(c.b), 255 });
            }
        }
    }
    // The pixels were written behind cairo's back, so it must be told before it uses the surface
    // again.
    cairo_surface_mark_dirty(result.difference.get());
    const double share = result.pixels ? static_cast<double>(result.differing) / static_cast<double>(result.pixels) : 0;
    const Cluster cluster = largestCluster(marked, after.width, after.height);
    result.largestCluster = cluster.size;
    if (cluster.size)
        result.clusterBox = Rect(cluster.left, cluster.top, cluster.right - cluster.left + 1, cluster.bottom - cluster.top + 1);
    // At 375x667 the default share allows 500 of 250125 pixels, yet five that touch one another
    // already fail.
    result.same = share <= tolerance.share && cluster.size <= tolerance.cluster;
    // The share is named first when both limits are passed; `why` stays empty when the pictures
    // agree.
    if (share > tolerance.share)
        result.why = std::to_string(result.differing) + " of " + std::to_string(result.pixels) + " pixels differ";
    else if (!result.same)
        result.why = "a cluster of " + std::to_string(cluster.size) + " differing pixels at " + std::to_string(cluster.left) + ","
            + std::to_string(cluster.top) + " " + std::to_string(cluster.right - cluster.left + 1) + "x"
            + std::to_string(cluster.bottom - cluster.top + 1);
    return result;
}

SurfacePtr GalleryPictures::read(const std::filesystem::path& path)
{
    // With an error code, a path that cannot be examined gives no picture instead of an exception.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    auto surface = adoptSurface(cairo_image_surface_create_from_png(path.c_str()));
    if (!surface || cairo_image_surface_get_format(surface.get()) == CAIRO_FORMAT_ARGB32)
        return surface;
    // An opaque PNG reads as RGB24: the same pixels with an opaque alpha, in the format compare reads.
    const Pixels source { cairo_image_surface_get_width(surface.get()), cairo_image_surface_get_height(surface.get()),
        cairo_image_surface_get_stride(surface.get()), cairo_image_surface_get_data(surface.get()) };
    auto converted = makeSurface(source.width, source.height);
    if (!converted || !source.data)
        return nullptr;
    cairo_t* cr = cairo_create(converted.get());
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    // Replaces the target's pixels instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(converted.get());
    return converted;
}

bool GalleryPictures::write(const SurfacePtr& picture, const std::filesystem::path& path)
{
    if (!picture)
        return false;
    std::error_code error;
    // A bare file name has no folder to create. A failure to create one shows up as a failed write
    // below.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    return cairo_surface_write_to_png(picture.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

GalleryPictures::Ground GalleryPictures::groundOf(const SurfacePtr& picture, Rect area, int channel)
{
    const Pixels pixels = pixelsOf(picture);
    if (!pixels.data)
        return {};
    // Rounds outwards, so partly covered pixels count: x 0.5 with width 10 takes columns 0 to 10.
    // Clamping right to at least `left` makes an area outside the picture empty, not negative.
    const int left = std::clamp(static_cast<int>(std::floor(area.origin.x)), 0, pixels.width);
    const int top = std::clamp(static_cast<int>(std::floor(area.origin.y)), 0, pixels.height);
    const int right = std::clamp(static_cast<int>(std::ceil(area.origin.x + area.size.width)), left, pixels.width);
    const int bottom = std::clamp(static_cast<int>(std::ceil(area.origin.y + area.size.height)), top, pixels.height);
    const long long count = static_cast<long long>(right - left) * (bottom - top);
    if (count == 0)
        return {};
    // The commonest exact colour first, then every pixel within the channel step of it.
    std::map<std::uint32_t, long long> colours;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ++colours[wordAt(pixels, x, y)];
    const auto commonest = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    long long near = 0;
    // Compares each distinct colour once, weighted by its count: 60 pixels of the commonest
    // colour, 30 within the step and 10 far off give a share of 0.9.
    for (const auto& [word, times] : colours) {
        if (channelDifference(word, commonest->first) <= channel)
            near += times;
    }
    return { unpremultiply(commonest->first), static_cast<double>(near) / static_cast<double>(count) };
}

}
