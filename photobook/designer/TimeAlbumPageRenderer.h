// TimeAlbumPageRenderer: draws one time-album page from what the designer's slots show and writes it
// as a JPEG at quality 0.5. The page is its template's size; each slot's picture is cut to the part
// of it that the slot showed and stretched to fill the slot's rectangle, on the page's grey, with the
// template over everything. Thread-safe: it reads only what it is given.
//
//     TimeAlbumPageRenderer::Page page { templateImage, { { 4, photo, visible, viewSize } } };
//     bool written = TimeAlbumPageRenderer::write(page, composes / "compose4.jpg");
#pragma once

#include "platform/foundation/Geometry.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace vorlo {

class Image;

class TimeAlbumPageRenderer {
public:
    TimeAlbumPageRenderer() = delete;

    // What one slot showed: its picture, the part of its image view inside the slot (the slot
    // scroll view's bounds in the image view's own, unzoomed units) and that view's unzoomed size.
    struct Slot {
        int slot { -1 };
        std::shared_ptr<Image> picture;
        Rect visible;
        Size viewSize;
        // The same picture object, cut and sized alike.
        bool operator==(const Slot&) const = default;
    };
    struct Page {
        std::shared_ptr<Image> templateImage;
        std::vector<Slot> slots;
        bool operator==(const Page&) const = default;
    };

    static constexpr double jpegQuality = 0.5;

    // The page's pixels (the template's size at scale 1); null without a template.
    static std::shared_ptr<Image> render(const Page& page);
    // Renders and writes the file (replacing an older one); false when nothing could be written.
    static bool write(const Page& page, const std::filesystem::path& file);
};

}
