#include "tests/support/SamplePhotobook.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace vorlo::test {

Json SamplePhotobook::albumPage(const Json& photos, const Json& body)
{
    const long long page = json::integerValue(body, "currentPage");
    long long size = json::integerValue(body, "preNum");
    if (size <= 0)
        size = 20;
    Json list = Json::array();
    if (photos.is_array() && page >= 1)
        for (long long i = (page - 1) * size; i < page * size && i < static_cast<long long>(photos.size()); ++i)
            list.push_back(photos[static_cast<std::size_t>(i)]);
    return { { "result", 0 }, { "list", list }, { "totalNum", photos.is_array() ? photos.size() : 0 } };
}

void SamplePhotobook::install(FakeSchoolServer& server, const std::filesystem::path& folder)
{
    std::ifstream file(folder / "photobook.json");
    Json data = Json::parse(file, nullptr, false);
    if (!data.is_object())
        return;
    Json photos = data.value("photos", Json::array());
    server.respond("POST", "app/myalbum/list", [photos](const FakeSchoolServer::Request& request) {
        return FakeSchoolServer::Answer::envelope(albumPage(photos, request.json()));
    });
    for (const Json& entry : data.value("answers", Json::array()))
        server.answer(entry.value("method", "POST"), entry.value("target", ""), FakeSchoolServer::Answer::envelope(entry.value("answer", Json::object())));
}

}
