/*
 * Builds a timeline by probing each file and appending it as a segment that starts where the
 * segments before it end. Total duration, the presence of sound and the default render size are
 * worked out from the segment list on each call, so no cached value has to be kept in step with
 * it.
 */
#include "platform/media/Composition.h"

#include "platform/media/VideoAsset.h"

#include <algorithm>

namespace vorlo {

bool Composition::appendSegment(const std::filesystem::path& file, MediaError* error)
{
    auto info = VideoAsset::probe(file);
    if (!info || !info->hasVideo) {
        if (error)
            *error = { MediaErrorCode::InvalidFormat, "the file holds no video track" };
        return false;
    }
    CompositionSegment segment;
    segment.file = file;
    segment.duration = info->duration;
    segment.naturalSize = { double(info->width), double(info->height) };
    segment.hasAudio = info->hasAudio;
    segment.preferredTransform = info->preferredTransform;
    // Must be taken before the push, while the sum covers just the earlier segments: after files
    // of 2 s and 3 s, the next one starts at 5 s.
    segment.start = duration();
    m_segments.push_back(segment);
    return true;
}

void Composition::setTransform(std::size_t index, const AffineTransform& transform)
{
    // An index past the end is ignored without a report.
    if (index < m_segments.size())
        m_segments[index].transform = transform;
}

MediaTime Composition::duration() const
{
    MediaTime total { 0, 600 };
    for (auto& s : m_segments)
        total = MediaTime::fromSeconds(total.seconds() + s.duration.seconds(), 600);
    return total;
}

bool Composition::hasAudio() const
{
    return std::any_of(m_segments.begin(), m_segments.end(), [](auto& s) { return s.hasAudio; });
}

Size Composition::renderSize() const
{
    if (!m_renderSize.isEmpty())
        return m_renderSize;
    // Width and height are maximised separately: 640 × 480 and 480 × 640 give 640 × 640. An empty
    // composition gives an empty size.
    Size largest;
    for (auto& s : m_segments)
        largest = { std::max(largest.width, s.naturalSize.width), std::max(largest.height, s.naturalSize.height) };
    return largest;
}

}
