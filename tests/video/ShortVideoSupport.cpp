#include "tests/video/ShortVideoSupport.h"

#include "platform/media/CaptureSession.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>

namespace vorlo::test {

namespace {

struct Finished : CaptureRecordingDelegate {
    bool done { false };
    bool failed { false };
    void didFinishRecording(CaptureSession&, const std::filesystem::path&, const MediaError* error) override
    {
        failed = error != nullptr;
        done = true;
    }
};

std::string quoted(const std::filesystem::path& path)
{
    std::string out = "'";
    for (char c : path.string())
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string run(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buffer {};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    *status = pclose(pipe);
    return out;
}

}

void recordVideo(TestEnvironment& env, const std::filesystem::path& path, double seconds, Size size, bool front, bool sound)
{
    CaptureDevices devices = CaptureSession::devices();
    CaptureDevices wanted = devices;
    wanted.microphone = sound;
    CaptureSession::setDevices(wanted);
    auto session = CaptureSession::create();
    CaptureSession::setDevices(devices);
    session->setPresetSize(size);
    session->startRunning();
    if (front)
        session->setUsingFrontCamera(true);
    auto events = std::make_shared<Finished>();
    session->startRecording(path, events);
    env.advanceBy(vorlo::seconds(seconds));
    session->stopRecording();
    ASSERT_TRUE(env.runUntil([&] { return events->done; }, vorlo::seconds(180)));
    session->stopRunning();
    ASSERT_FALSE(events->failed);
}

Discovered discover(const std::filesystem::path& path)
{
    Discovered d;
    int status = -1;
    const std::string out = run("gst-discoverer-1.0 -v " + quoted(path) + " 2>&1", &status);
    d.ok = status == 0 && out.find("Duration:") != std::string::npos;
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(Duration: (\d+):(\d+):(\d+\.\d+))")))
        d.duration = std::stod(m[1]) * 3600 + std::stod(m[2]) * 60 + std::stod(m[3]);
    if (std::regex_search(out, m, std::regex(R"(Width: (\d+))")))
        d.width = std::stoi(m[1]);
    if (std::regex_search(out, m, std::regex(R"(Height: (\d+))")))
        d.height = std::stoi(m[1]);
    d.hasAudio = out.find("audio:") != std::string::npos || out.find("audio #") != std::string::npos;
    return d;
}

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

bool sameFiles(const std::filesystem::path& a, const std::filesystem::path& b)
{
    int status = -1;
    run("cmp -s " + quoted(a) + " " + quoted(b), &status);
    return status == 0;
}

}
