// H264Decoder: decodes an H.264 byte stream (access units in Annex B form) into BGRA pictures with
// GStreamer's standard elements (appsrc, h264parse, avdec_h264, videoconvert, appsink) and keeps the
// newest one. push() may be called from any one thread at a time; the picture callback runs on a
// GStreamer thread.
//
//     H264Decoder decoder;
//     decoder.setPictureCallback([] { firstPictureShown(); });
//     decoder.start();
//     decoder.push(payload, size);
//     SurfacePtr picture = decoder.newestPicture();
#pragma once

#include "platform/media/CairoSurface.h"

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

    // A copy of the newest picture, or none before the first.
    SurfacePtr newestPicture() const;
    std::uint64_t pictureCount() const { return m_pictures.load(); }

private:
    static GstFlowReturn onSample(GstElement* sink, gpointer self);
    void takeSample(GstSample* sample);

    GstElement* m_pipeline { nullptr };
    GstElement* m_source { nullptr };
    PictureCallback m_pictureCallback;
    mutable std::mutex m_mutex;
    GstSample* m_newest { nullptr };
    std::atomic<std::uint64_t> m_pictures { 0 };
};

}
