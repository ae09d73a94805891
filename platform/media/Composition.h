// Composition: video files laid end to end on one timeline, each with the transform that places its
// picture in the render frame (a layer instruction at time zero), their sound kept when they have
// it, and the frame rate and render size of the result. AssetExportSession writes it as a file.
//
//     Composition composition;
//     for (auto& file : segments) composition.appendSegment(file);
//     composition.setTransform(0, AffineTransform::scale(0.5, 0.5));
//     composition.setRenderSize({ 1080, 864 });
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaTime.h"

#include <filesystem>
#include <vector>

namespace vorlo {

struct CompositionSegment {
    std::filesystem::path file;
    MediaTime duration;
    Size naturalSize;
    bool hasAudio { false };
    // The file's picture track's own turn for showing, as the file carries it.
    AffineTransform preferredTransform;
    // Maps the segment's picture (its natural size, origin top left) into the render frame.
    AffineTransform transform;
    // The insertion time: where on the timeline the segment starts.
    MediaTime start;
};

class Composition {
public:
    // Appends the file's whole time range at the end of the timeline; false (and nothing appended)
    // when the file has no picture.
    bool appendSegment(const std::filesystem::path& file, MediaError* error = nullptr);
    void setTransform(std::size_t index, const AffineTransform& transform);

    const std::vector<CompositionSegment>& segments() const { return m_segments; }
    MediaTime duration() const;
    bool hasAudio() const;

    // The render size in pixels; the largest segment's natural size until set.
    Size renderSize() const;
    void setRenderSize(Size size) { m_renderSize = size; }
    MediaTime frameDuration() const { return m_frameDuration; }
    void setFrameDuration(MediaTime duration) { m_frameDuration = duration; }

private:
    std::vector<CompositionSegment> m_segments;
    Size m_renderSize;
    MediaTime m_frameDuration { 1, 30 };
};

}
