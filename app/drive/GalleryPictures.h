// GalleryPictures: a screen's kept picture (tests/gallery/<role>/<ClassName>.png) against the one
// drawn now. Two pictures agree when they have one size, few enough pixels differ by more than a
// small step in a channel, and no more than a few of those touch one another (text and pictures are
// drawn alike run after run; the channel step absorbs rounding in the scaling of photos, which
// leaves lone pixels, while a missing amount, time, badge or dot is a connected cluster). The
// difference picture shows the kept picture faded, with each pixel that differs in red.
//
//     auto kept = GalleryPictures::read("tests/gallery/parent/VLMyAlbumViewController.png");
//     auto result = GalleryPictures::compare(kept, GalleryDriver::renderMasked(*window));
//     if (!result.same) GalleryPictures::write(result.difference, "build/gallery-diff/parent/VLMyAlbumViewController.png");
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/media/CairoSurface.h"

#include <filesystem>
#include <string>

namespace vorlo {

class GalleryPictures {
public:
    GalleryPictures() = delete;

    struct Tolerance {
        // A channel (red, green, blue, alpha) may differ by this much without the pixel counting.
        int channel { 16 };
        // The share of the pixels that may differ.
        double share { 0.002 };
        // The most differing pixels that may touch one another (side or corner) in one cluster.
        int cluster { 4 };
    };

    struct Comparison {
        bool same { false };
        // Pixels that differ beyond the channel tolerance (every pixel when the sizes differ).
        long long differing { 0 };
        long long pixels { 0 };
        // The differing pixels of the largest cluster, and the box around it.
        long long largestCluster { 0 };
        Rect clusterBox;
        // Why not the same, in words ("the sizes differ: 375x667 kept, 320x568 now", "a cluster of
        // 43 differing pixels at 330,212 10x9").
        std::string why;
        // The kept picture faded with each differing pixel in red; none when the sizes differ.
        SurfacePtr difference;
    };

    static Comparison compare(const SurfacePtr& kept, const SurfacePtr& now, Tolerance tolerance);
    static Comparison compare(const SurfacePtr& kept, const SurfacePtr& now) { return compare(kept, now, Tolerance()); }

    // A PNG file's picture, or none.
    static SurfacePtr read(const std::filesystem::path& path);
    // Writes the picture as PNG, creating its folder.
    static bool write(const SurfacePtr& picture, const std::filesystem::path& path);

    // The colour most of the pixels in `area` have (each channel within the channel step of it), and
    // its share of the area's pixels; a blank page has a share near 1.
    struct Ground {
        Rgba colour;
        double share { 0 };
    };
    static Ground groundOf(const SurfacePtr& picture, Rect area, int channel = 16);
};

}
