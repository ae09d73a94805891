#include "tests/support/SamplePhotobook.h"

#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo::test {

Json SamplePhotobook::myAlbumPhotos(const std::filesystem::path& folder)
{
    auto data = SampleSchool::readJson(folder / "photobook.json");
    return data && data->is_object() ? data->value("photos", Json::array()) : Json::array();
}

void SamplePhotobook::install(FakeSchoolServer& server, const std::filesystem::path& folder)
{
    if (auto data = SampleSchool::readJson(folder / "photobook.json"))
        SampleSchool::installAnswerList(server, json::member(*data, "answers"));
}

}
