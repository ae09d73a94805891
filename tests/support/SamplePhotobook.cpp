/*
 * Answers the photobook requests from photobook.json, which both functions read afresh, since
 * nothing is kept between calls. A missing or unreadable file leads to no photos and no answers
 * rather than an error.
 */
#include "tests/support/SamplePhotobook.h"

#include "tests/support/SampleOrders.h"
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
    auto data = SampleSchool::readJson(folder / "photobook.json");
    if (!data)
        return;
    SampleSchool::installAnswerList(server, json::member(*data, "answers"));
    // The custom-album order records, ten to a page ("page" of the form, from 1).
    const Json records = json::member(*data, "orderRecords");
    server.respond("POST", "app/customServer/orderRecords/1", [records](const FakeSchoolServer::Request& request) {
        const long long page = json::integerValue(SampleOrders::formValues(request.body), "page");
        Json list = Json::array();
        // Index i falls on page i / kRecordsPerPage + 1, so page 2 lists records 10 to 19. A page
        // below 1 or past the end gives an empty list, still with result 0.
        for (std::size_t i = 0; records.is_array() && page >= 1 && i < records.size(); ++i)
            if (static_cast<long long>(i / kRecordsPerPage) == page - 1)
                list.push_back(records[i]);
        return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", list } });
    });
}

}
