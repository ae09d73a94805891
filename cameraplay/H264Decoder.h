// H264Decoder: decodes an H.264 byte stream (access units in Annex B form) with GStreamer's
// standard elements (appsrc, h264parse, avdec_h264, appsink) and keeps the newest picture as the
// decoder gave it (its planes); a picture becomes BGRA only when asked for, at the size asked for,
// so a picture that nobody shows costs no conversion. push() may be called from any one thread at a
// time; the picture callback runs on a GStreamer thread.
//
//     H264Decoder decoder;
//     decoder.setPictureCallback([] { firstPictureShown(); });
//     decoder.start();
//     decoder.push(payload, size);
//     SurfacePtr picture = decoder.newestPicture();
#pragma once

#include "platform/media/CairoSurface.h"
#include "platform/media/VideoFrameConverter.h"

#include <gst/gst.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace vorlo {

class H264Decoder {
public:
    using PictureCallback = std::function<void()>;

    H264Decoder() = default;
    ~H264Decoder();
    H264Decoder(const H264Decoder&) = delete;
    H264Decoder& operator=(const H264Decoder&) = delete;

    // Runs after each decoded picture, before the next one is taken; set before start().
    void setPictureCallback(PictureCallback callback) { m_pictureCallback = std::move(callback); }

    bool start();
    void push(const std::uint8_t* data, std::size_t length);
    // Tears the pipeline down; no picture callback runs once it returns. The newest picture stays.
    void stop();

    // A copy of the newest picture at its own size, or none before the first.
    SurfacePtr newestPicture() const;
    // The newest picture scaled to `width` x `height` pixels, for drawing: converted once for each
    // new picture or size and shared until then (not to be drawn into). None before the first.
    SurfacePtr pictureAt(int width, int height) const;
    // The newest picture's size in pixels; false before the first.
    bool pictureSize(int* width, int* height) const;
    std::uint64_t pictureCount() const { return m_pictures.load(); }

private:
    static GstFlowReturn onSample(GstElement* sink, gpointer self);
    void takeSample(GstSample* sample);

    GstElement* m_pipeline { nullptr };
    GstElement* m_source { nullptr };
    PictureCallback m_pictureCallback;
    // The newest sample, with a reference taken, and its number.
    GstSample* newestSample(std::uint64_t* number) const;

    mutable std::mutex m_mutex;
    GstSample* m_newest { nullptr };
    std::uint64_t m_newestNumber { 0 };
    // The picture last converted for drawing, by sample number and size.
    mutable std::mutex m_shownMutex;
    mutable VideoFrameConverter m_shownConverter;
    mutable SurfacePtr m_shown;
    mutable std::uint64_t m_shownNumber { 0 };
    std::atomic<std::uint64_t> m_pictures { 0 };
};

}
