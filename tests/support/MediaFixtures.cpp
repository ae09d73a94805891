/*
 * Makes dated photos and encoded test videos on disk, and reads a media file's properties back.
 * Photos are drawn in memory and encoded by the platform's image code; videos come from a
 * GStreamer command line, and discover parses the text another GStreamer tool prints, so both need
 * those tools installed.
 */
#include "tests/support/MediaFixtures.h"

#include "platform/media/ImageContext.h"
#include "platform/media/Image.h"
#include "tests/support/ImageTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

namespace vorlo::test {

// Fractions of a second are dropped: 1.9 becomes 1. The file clock may count from another epoch,
// hence the conversion.
void setFileDate(const std::filesystem::path& path, double secondsSince1970)
{
    auto system = std::chrono::sys_time<std::chrono::seconds>(std::chrono::seconds(static_cast<long long>(secondsSince1970)));
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(system));
}

void writePhoto(const std::filesystem::path& path, int width, int height, Color color, double date, int orientation)
{
    ImageContext context({ double(width), double(height) }, true, 1);
    context.fillRect({ 0, 0, double(width), double(height) }, color);
    // A white mark in the stored top-left corner shows how the pixels are turned.
    context.fillRect({ 0, 0, 2, 2 }, Color::rgb(255, 255, 255));
    auto jpeg = context.image()->jpegData(0.95);
    if (orientation != 1)
        jpeg = withExif(jpeg, orientation);
    std::filesystem::create_directories(path.parent_path());
    writeBytes(path, jpeg);
    // Comes last, because writing the file would renew its modification time.
    setFileDate(path, date);
}

void writeVideo(const std::filesystem::path& path, double seconds, int width, int height, bool audio)
{
    std::filesystem::create_directories(path.parent_path());
    // Adding 0.5 rounds to the nearest count. A buffer of 441 samples at 44100 Hz lasts 10 ms,
    // hence 100 a second: 0.5 seconds gives 15 frames and 50 buffers.
    int frames = int(seconds * 30 + 0.5), buffers = int(seconds * 100 + 0.5);
    std::string command = "gst-launch-1.0 -q videotestsrc num-buffers=" + std::to_string(frames) + " ! video/x-raw,width="
        + std::to_string(width) + ",height=" + std::to_string(height)
        + ",framerate=30/1 ! videoconvert ! video/x-raw,format=I420 ! x264enc speed-preset=ultrafast ! h264parse ! mp4mux name=mux ! filesink location="
        + quoted(path);
    if (audio)
        command += " audiotestsrc samplesperbuffer=441 num-buffers=" + std::to_string(buffers)
            + " ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! voaacenc ! mux.";
    bool ok = false;
    runCommand(command + " 2>&1", &ok);
    // A failure here leaves only this function; the caller goes on after it is recorded.
    ASSERT_TRUE(ok) << command;
}

Discovered discover(const std::filesystem::path& path)
{
    Discovered d;
    std::string out = runCommand("gst-discoverer-1.0 -v " + quoted(path) + " 2>&1", &d.ok);
    std::smatch m;
    // "Duration: 0:01:02.500000000" gives 0 + 60 + 2.5 = 62.5 seconds; without a match the field
    // keeps its default.
    if (std::regex_search(out, m, std::regex(R"(Duration: (\d+):(\d+):(\d+\.\d+))")))
        d.duration = std::stod(m[1]) * 3600 + std::stod(m[2]) * 60 + std::stod(m[3]);
    if (std::regex_search(out, m, std::regex(R"(Width: (\d+))")))
        d.width = std::stoi(m[1]);
    if (std::regex_search(out, m, std::regex(R"(Height: (\d+))")))
        d.height = std::stoi(m[1]);
    d.hasVideo = out.find("video #") != std::string::npos;
    d.hasAudio = out.find("audio #") != std::string::npos;
    if (std::regex_search(out, m, std::regex(R"(container format: ([^\n]+))")))
        d.container = m[1];
    d.ok = d.ok && out.find("Done discovering") != std::string::npos;
    return d;
}

}
