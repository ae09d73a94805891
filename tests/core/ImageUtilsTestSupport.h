// ImageUtilsTestSupport: what the image helper tests stand on besides the shared reference tool and
// pixel comparisons (tests/support/ImageTools.h): test pictures, a screen setting that is restored,
// and a small HTTP server on 127.0.0.1 that serves pictures with or without honouring "Range".
#pragma once

#include "platform/media/Image.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorlo::imgtest {

// An opaque w by h picture with smooth gradients and a few large blocks (scaling filters agree on
// it), at scale 1.
std::shared_ptr<Image> testPicture(int width, int height);
// A blank w by h picture at a scale and orientation.
std::shared_ptr<Image> blank(int width, int height, double scale = 1, ImageOrientation orientation = ImageOrientation::Up);
// Sets the screen for a test and puts the default (375 by 667 at 2) back afterwards.
class ScreenScope {
public:
    ScreenScope(double width, double height, double scale);
    ~ScreenScope();
    ScreenScope(const ScreenScope&) = delete;
    ScreenScope& operator=(const ScreenScope&) = delete;
};

// Serves registered bodies by path; a resource that honours "Range" answers 206 with the range.
class PictureServer {
public:
    struct Resource {
        std::vector<std::uint8_t> body;
        bool honoursRange { true };
        int status { 200 };
    };
    struct Hit {
        std::string path;
        std::string range;
    };

    PictureServer();
    ~PictureServer();
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;

    void add(const std::string& path, Resource resource);
    std::string url(const std::string& path) const;
    std::vector<Hit> hits() const;

private:
    void serve();
    void answer(int connection);

    int m_listener { -1 };
    int m_port { 0 };
    mutable std::mutex m_mutex;
    std::map<std::string, Resource> m_resources;
    std::vector<Hit> m_hits;
    std::thread m_thread;
};

}
