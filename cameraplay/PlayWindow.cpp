/*
 * Keeps a vector of cells and gives a playing cell its own LiveStream, whose open and close are
 * posted to KitTaskQueue while the cell itself changes at once. A new picture goes from the
 * stream's handler through DisplayRequest to the main loop, and drawRect then fetches it; only
 * cell 0 is drawn. init must run on a window already held by a shared_ptr, because the weak view
 * reference is taken there. Nothing locks the cells, so calls that change them must not overlap
 * each other or a draw.
 */
#include "cameraplay/PlayWindow.h"

#include "cameraplay/KitTaskQueue.h"
#include "cameraplay/LiveStream.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/JpegCodec.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cmath>
#include <fstream>

namespace vorlo {

namespace {

constexpr const char* playWindowTag = "PlayWindow";
constexpr double snapshotQuality = 0.9;

}

// Shared apart from the window, because picture handlers and posted marks hold it and may outlive
// the window. The weak view then fails to lock and the mark does nothing, as it also does before
// init has set it.
struct PlayWindow::DisplayRequest {
    std::weak_ptr<View> view;
    std::atomic<bool> pending { false };

    // Decoder threads: posts one mark at a time to the main loop.
    static void ask(const std::shared_ptr<DisplayRequest>& request)
    {
        if (request->pending.exchange(true))
            return;
        RunLoop::main().post([request] {
            // Cleared before the view is marked, so a picture that arrives from here on posts a
            // new mark instead of being missed.
            request->pending = false;
            if (auto view = request->view.lock())
                view->setNeedsDisplay();
        });
    }
};

PlayWindow::PlayWindow(const Rect& frame)
    : View(frame)
    , m_displayRequest(std::make_shared<DisplayRequest>())
{
    setBackgroundColor(Color::black());
    m_tap = std::make_shared<TapGestureRecognizer>();
    m_tap->addTarget([this](GestureRecognizer&) { touched(); });
}

PlayWindow::~PlayWindow()
{
    for (int index = 0; index < cellCount(); ++index)
        stopVideoAsync(index);
}

void PlayWindow::init(int maxWinCount, int defaultWinCount, int viewType)
{
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs; a maximum of 0 with a
    // default of 4 gives one cell.
    int count = std::clamp(defaultWinCount, 1, std::max(1, maxWinCount));
    // Cells about to be dropped are stopped first; going from 4 cells to 1 stops cells 1 to 3,
    // while cell 0 plays on.
    for (int index = count; index < cellCount(); ++index)
        stopVideoAsync(index);
    m_cells.resize(static_cast<std::size_t>(count));
    m_viewType = viewType;
    // The recognizer and the display marks need the window as a shared view, which it is only once
    // constructed.
    if (gestureRecognizers().empty())
        addGestureRecognizer(m_tap);
    m_displayRequest->view = weak_from_this();
}

// The pointer goes into m_cells, so it must not be kept across init, which may move or destroy the
// cells.
PlayWindow::Cell* PlayWindow::cell(int index)
{
    return index >= 0 && index < cellCount() ? &m_cells[static_cast<std::size_t>(index)] : nullptr;
}

const PlayWindow::Cell* PlayWindow::cell(int index) const
{
    return index >= 0 && index < cellCount() ? &m_cells[static_cast<std::size_t>(index)] : nullptr;
}

// A stream already running is left alone; the new camera counts from the next playVideoAsync.
void PlayWindow::addCamera(std::shared_ptr<RTSPCamera> camera, int index)
{
    if (Cell* target = cell(index))
        target->camera = std::move(camera);
}

void PlayWindow::removeCamera(int index)
{
    stopVideoAsync(index);
    if (Cell* target = cell(index))
        target->camera = nullptr;
}

std::shared_ptr<RTSPCamera> PlayWindow::camera(int index) const
{
    const Cell* target = cell(index);
    return target ? target->camera : nullptr;
}

void PlayWindow::playVideoAsync(int index)
{
    Cell* target = cell(index);
    if (!target || !target->camera)
        return;
    stopVideoAsync(index);
    if (target->camera->isEncrypt())
        Log::warning(playWindowTag, "encrypted cameras are not supported; playing without the key");
    // The listener is locked here, at the start of the play, and an expired one is passed on as
    // null.
    auto stream = std::make_shared<LiveStream>(index, std::static_pointer_cast<IPlayerListenerWithIndex>(m_listener.lock()));
    stream->setSoundOn(target->soundOn);
    stream->setPictureHandler([request = m_displayRequest] { DisplayRequest::ask(request); });
    target->stream = stream;
    // The task holds its own stream reference and a copy of the address, so it needs neither the
    // cell nor the camera when it runs.
    KitTaskQueue::shared().post([stream, url = target->camera->rtspURL()] { stream->open(url); });
}

void PlayWindow::stopVideoAsync(int index)
{
    Cell* target = cell(index);
    if (!target || !target->stream)
        return;
    std::shared_ptr<LiveStream> stream = std::move(target->stream);
    target->stream = nullptr;
    stream->closeGate();
    KitTaskQueue::shared().post([stream] { stream->close(); });
}

// True from the moment playVideoAsync sets the stream, even if the open task has not run yet.
bool PlayWindow::isPlaying(int index) const
{
    const Cell* target = cell(index);
    return target && target->stream;
}

void PlayWindow::playAudio(int index)
{
    if (Cell* target = cell(index)) {
        target->soundOn = true;
        if (target->stream)
            target->stream->setSoundOn(true);
    }
}

void PlayWindow::stopAudio(int index)
{
    if (Cell* target = cell(index)) {
        target->soundOn = false;
        if (target->stream)
            target->stream->setSoundOn(false);
    }
}

bool PlayWindow::isAudioOn(int index) const
{
    const Cell* target = cell(index);
    return target && target->soundOn;
}

std::uint64_t PlayWindow::audioFramesPlayed(int index) const
{
    const Cell* target = cell(index);
    return target && target->stream ? target->stream->audioFramesPlayed() : 0;
}

std::uint64_t PlayWindow::pictureCount(int index) const
{
    const Cell* target = cell(index);
    return target && target->stream ? target->stream->pictureCount() : 0;
}

SurfacePtr PlayWindow::newestPicture(int index) const
{
    const Cell* target = cell(index);
    return target && target->stream ? target->stream->newestPicture() : nullptr;
}

int PlayWindow::snapShot(int index, const std::filesystem::path& path)
{
    SurfacePtr picture = newestPicture(index);
    if (!picture)
        return 0;
    std::vector<std::uint8_t> jpeg = JpegCodec::encode(picture, snapshotQuality);
    if (jpeg.empty())
        return 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    out.close();
    // Tested after close, so a failure while flushing the last bytes also answers 0.
    return out ? 1 : 0;
}

void PlayWindow::touched()
{
    if (auto listener = m_listener.lock())
        listener->onWindowSelected(0);
}

void PlayWindow::drawRect(cairo_t* cr, const Rect& rect) const
{
    (void)rect;
    const Cell* shown = cell(0);
    int width = 0, height = 0;
    if (!shown || !shown->stream || !shown->stream->pictureSize(&width, &height) || width <= 0 || height <= 0)
        return;
    Rect area = bounds();
    // The smaller ratio keeps the whole picture visible: 1920 x 1080 in a 400 x 300 view gives 400
    // x 225, centred with 37.5 above and below.
    double fit = std::min(area.size.width / width, area.size.height / height);
    Size size { width * fit, height * fit };
    // The picture is converted at the size it takes on the device (never above its own).
    double deviceWidth = size.width, deviceHeight = size.height;
    cairo_user_to_device_distance(cr, &deviceWidth, &deviceHeight);
    // A flipped transform gives negative distances, hence fabs, and the lower bound of 1 keeps the
    // divisions in cairo_scale valid.
    int pixelsWide = std::clamp(static_cast<int>(std::lround(std::fabs(deviceWidth))), 1, width);
    int pixelsHigh = std::clamp(static_cast<int>(std::lround(std::fabs(deviceHeight))), 1, height);
    SurfacePtr picture = shown->stream->pictureAt(pixelsWide, pixelsHigh);
    if (!picture)
        return;
    cairo_save(cr);
    cairo_translate(cr, (area.size.width - size.width) / 2, (area.size.height - size.height) / 2);
    // Brings device pixels back to view units: 800 pixels for a width of 400 scale by 0.5.
    cairo_scale(cr, size.width / pixelsWide, size.height / pixelsHigh);
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}
