// CairoSurface: shared ownership of a cairo image surface, and the pixel format helpers that the
// codecs share (cairo's ARGB32 is premultiplied, one native-endian 32-bit word per pixel).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace vorlo {

using SurfacePtr = std::shared_ptr<cairo_surface_t>;

// Takes over one reference of `surface`; an errored or null surface gives null.
SurfacePtr adoptSurface(cairo_surface_t* surface);
// A new ARGB32 surface cleared to transparent; null for an empty or too large size.
// Larger pictures than this are refused rather than allocated (a hostile header can ask for any size).
inline constexpr std::int64_t maxSurfacePixels = 100'000'000;

SurfacePtr makeSurface(int width, int height);

struct Rgba {
    std::uint8_t r { 0 };
    std::uint8_t g { 0 };
    std::uint8_t b { 0 };
    std::uint8_t a { 0 };
    bool operator==(const Rgba&) const = default;
};

// Premultiplied native word <-> straight RGBA.
std::uint32_t premultiply(Rgba c);
Rgba unpremultiply(std::uint32_t word);

}

namespace vorlo {

// `source` drawn into a new width by height surface with a smoothing filter (box-filtered when
// shrinking); `source` itself when the size already matches.
SurfacePtr scaleSurface(const SurfacePtr& source, int width, int height);
// The same for the last step of a decoder that has already shrunk the picture close to its size:
// a shrink of at most 2 in each direction is interpolated bilinearly (each output pixel weighs its
// 2 x 2 neighbours, so at such a ratio every source pixel still counts), a larger one is
// box-filtered as scaleSurface does. An enlargement is interpolated.
SurfacePtr scaleSurfaceNearSize(const SurfacePtr& source, int width, int height);

}
