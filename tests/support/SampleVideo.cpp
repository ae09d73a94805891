#include "tests/support/SampleVideo.h"

#include "tests/support/SampleSchool.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace vorlo::test {

namespace {

std::string clockText(int minute)
{
    minute = std::clamp(minute, 0, 24 * 60 - 1);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minute / 60, minute % 60);
    return text;
}

}

bool SampleVideo::load(const std::filesystem::path& folder)
{
    auto data = SampleSchool::readJson(folder / "video.json");
    if (!data || !data->is_object())
        return false;
    m_data = std::move(*data);
    return true;
}

int SampleVideo::minuteOfDayNow()
{
    // The clock's day (a test's fixed one), in the device's time zone.
    const DateComponents local = Calendar().components(Date::now());
    return local.hour * 60 + local.minute;
}

Json SampleVideo::cameraList(int minuteOfDay) const
{
    Json cameras = m_data.value("cameras", Json::array());
    for (auto& camera : cameras) {
        camera["aStartTime"] = clockText(minuteOfDay - 60);
        camera["aEndTime"] = clockText(minuteOfDay + 120);
        // A later window that does not overlap the first, when the day has room for it.
        if (minuteOfDay + 180 < 24 * 60 - 30) {
            camera["bStartTime"] = clockText(minuteOfDay + 180);
            camera["bEndTime"] = clockText(std::min(minuteOfDay + 240, 24 * 60 - 1));
        }
    }
    return { { "result", 0 }, { "time", clockText(minuteOfDay) }, { "resultInfo", cameras } };
}

Json SampleVideo::liveAddress() const
{
    if (m_cameraUrl.empty())
        return { { "result", 1 }, { "failInfo", "摄像头不在线" } };
    return { { "result", 0 }, { "resultInfo", m_cameraUrl } };
}

void SampleVideo::install(FakeSchoolServer& server) const
{
    // The answers outlive this object: they hold a copy of it.
    auto self = std::make_shared<const SampleVideo>(*this);
    server.respond("GET", "camera.do?list", [self](const FakeSchoolServer::Request&) {
        return FakeSchoolServer::Answer::envelope(self->cameraList(minuteOfDayNow()));
    });
    server.respond("GET", "camera.do?rtsp", [self](const FakeSchoolServer::Request&) { return FakeSchoolServer::Answer::envelope(self->liveAddress()); });
    SampleSchool::installAnswerList(server, m_data.value("answers", Json::array()));
}

}
