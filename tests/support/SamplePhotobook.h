// SamplePhotobook: the sample school's answers for the time-album screens, read from photobook.json
// of the sample folder: my album's photos paged by "currentPage" ("preNum" photos a page, 20 when
// not given) and the time-album products, whose template pages are pictures of the sample folder.
//
//     SamplePhotobook::install(server, SampleSchool::defaultFolder());
#pragma once

#include "tests/support/FakeSchoolServer.h"

#include <filesystem>

namespace vorlo::test {

class SamplePhotobook {
public:
    SamplePhotobook() = delete;

    static void install(FakeSchoolServer& server, const std::filesystem::path& folder);
    // The answer to a page request of my album with this body.
    static Json albumPage(const Json& photos, const Json& body);
};

}
