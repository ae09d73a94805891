#include "tests/support/SamplePhotobook.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace vorlo::test {

Json SamplePhotobook::myAlbumPhotos(const std::filesystem::path& folder)
{
    std::ifstream file(folder / "photobook.json");
    const Json data = Json::parse(file, nullptr, false);
    return data.is_object() ? data.value("photos", Json::array()) : Json::array();
}

void SamplePhotobook::install(FakeSchoolServer& server, const std::filesystem::path& folder)
{
    std::ifstream file(folder / "photobook.json");
    Json data = Json::parse(file, nullptr, false);
    if (!data.is_object())
        return;
    for (const Json& entry : data.value("answers", Json::array()))
        server.answer(entry.value("method", "POST"), entry.value("target", ""), FakeSchoolServer::Answer::envelope(entry.value("answer", Json::object())));
}

}
