// SampleVideo: the sample school's cameras, read from video.json: the camera list with opening hours
// computed when it is asked, so that "now" (the answer's "time") lies inside the first window of
// each camera, the live screen's address (the local test camera's, when one is given) and the
// fixed answers of the video tab and the live screen's heartbeats.
//
//     SampleVideo video;
//     video.setCameraUrl("rtsp://viewer:p%40ss@127.0.0.1:8554/test");   // never printed
//     if (video.load(folder))
//         video.install(server);
#pragma once

#include "platform/foundation/Json.h"
#include "tests/support/FakeSchoolServer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>

namespace vorlo::test {

class SampleVideo {
public:
    bool load(const std::filesystem::path& folder);
    // The address "camera.do?rtsp" gives for every camera; without one the answer says the camera
    // is offline.
    void setCameraUrl(std::string url) { m_cameraUrl = std::move(url); }
    void install(FakeSchoolServer& server) const;

    // The camera list at a time of day (minutes since midnight): each camera open from an hour
    // before to two hours after it (within the day), a second window in the afternoon.
    Json cameraList(int minuteOfDay) const;
    Json liveAddress() const;

    // Now, in minutes since local midnight.
    static int minuteOfDayNow();

private:
    Json m_data = Json::object();
    std::string m_cameraUrl;
};

}
