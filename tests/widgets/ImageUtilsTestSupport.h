// ImageUtilsTestSupport: what the image helper tests stand on: the reference tool (ImageMagick, by
// its Debian name), pixel comparisons, test pictures, a screen setting that is restored, and a small
// HTTP server on 127.0.0.1 that serves pictures with or without honouring "Range".
#pragma once

#include "platform/media/Image.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorlo::imgtest {

std::string runCommand(const std::string& command, bool* ok = nullptr);
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::string quoted(const std::filesystem::path& path);

struct RgbaPixels {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint8_t> rgba;
};
// The file's pixels as `convert-im6.q16 file <options>` leaves them.
RgbaPixels magick(const std::filesystem::path& file, const std::string& options = "");

// Largest and mean absolute RGB difference; maximum 256 when the sizes differ.
struct PixelDifference {
    int maximum { 0 };
    double mean { 0 };
};
PixelDifference compare(const Image& image, const RgbaPixels& reference);

// An opaque w by h picture with smooth gradients and a few large blocks (scaling filters agree on
// it), at scale 1.
std::shared_ptr<Image> testPicture(int width, int height);
// The JPEG with an EXIF segment holding one orientation tag right after its start-of-image marker.
std::vector<std::uint8_t> withExifOrientation(const std::vector<std::uint8_t>& jpeg, int orientation);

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
