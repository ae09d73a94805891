// PlayWindow: the camera kit's play window: a view of cells, each playing one RTSP camera. Play and
// stop return at once; the stream opens and closes on the kit's task thread, frames are read and
// decoded on the kit's threads, and the view draws each cell's newest picture: each new picture marks
// the view for display from the main loop (one mark waits at a time), and the picture is converted
// for drawing at the size it is shown. The listener hears about the first picture, state codes and
// touches, from the kit's threads.
//
//     auto window = std::make_shared<PlayWindow>(frame);
//     window->init(1, 1, 1);
//     window->setWindowListener(screen);
//     window->addCamera(camera, 0);
//     window->playVideoAsync(0);
//     window->snapShot(0, path);     // 1 when the newest picture was written as JPEG
//     window->stopVideoAsync(0);
#pragma once

#include "cameraplay/IEventListener.h"
#include "cameraplay/RTSPCamera.h"

#include "platform/media/CairoSurface.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace vorlo {

class LiveStream;
class TapGestureRecognizer;

class PlayWindow : public View {
public:
    explicit PlayWindow(const Rect& frame = {});
    ~PlayWindow() override;

    // Cells as many as `defaultWinCount` (at least one, at most `maxWinCount`); the view type is kept.
    void init(int maxWinCount, int defaultWinCount, int viewType);
    int cellCount() const { return static_cast<int>(m_cells.size()); }

    void setWindowListener(std::weak_ptr<IEventListener> listener) { m_listener = std::move(listener); }
    void setToolbarHeight(double height) { m_toolbarHeight = height; }
    double toolbarHeight() const { return m_toolbarHeight; }
    void setWindowFrame(const Rect& frame) { setFrame(frame); }

    // A cell index outside the window is ignored by every operation below (snapShot answers 0).
    void addCamera(std::shared_ptr<RTSPCamera> camera, int index);
    // Stops the cell's play and forgets its camera.
    void removeCamera(int index);
    std::shared_ptr<RTSPCamera> camera(int index) const;

    void playVideoAsync(int index);
    void stopVideoAsync(int index);
    bool isPlaying(int index) const;

    void playAudio(int index);
    void stopAudio(int index);
    bool isAudioOn(int index) const;
    // Audio frames routed to the audio output during the cell's current play.
    std::uint64_t audioFramesPlayed(int index) const;

    // Writes the cell's newest picture as a JPEG file of the stream's size: 1, or 0 without a picture
    // or when the file cannot be written.
    int snapShot(int index, const std::filesystem::path& path);
    // Pictures decoded during the cell's current play.
    std::uint64_t pictureCount(int index) const;
    // A copy of the cell's newest picture, or none.
    SurfacePtr newestPicture(int index) const;

    // The touch on the window (attached by init), which reports onWindowSelected for cell 0.
    const std::shared_ptr<TapGestureRecognizer>& tapRecognizer() const { return m_tap; }

    void drawRect(cairo_t* cr, const Rect& rect) const override;

private:
    struct Cell {
        std::shared_ptr<RTSPCamera> camera;
        std::shared_ptr<LiveStream> stream;
        bool soundOn { false };
    };
    Cell* cell(int index);
    const Cell* cell(int index) const;
    void touched();

    // Marks the window for display, from the main loop, once for each run of new pictures.
    struct DisplayRequest;
    std::shared_ptr<DisplayRequest> m_displayRequest;
    std::vector<Cell> m_cells { Cell {} };
    std::weak_ptr<IEventListener> m_listener;
    std::shared_ptr<TapGestureRecognizer> m_tap;
    double m_toolbarHeight { 0 };
    int m_viewType { 0 };
};

}
