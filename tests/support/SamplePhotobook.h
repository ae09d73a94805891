// SamplePhotobook: the sample school's answers for the time-album screens, read from photobook.json
// of the sample folder: the photos it adds to my album, enough for a book, and the time-album
// products, whose template pages are pictures of the sample folder, and the custom-album order
// records, page by page.
//
//     SamplePhotobook::install(server, SampleSchool::defaultFolder());
#pragma once

#include "tests/support/FakeSchoolServer.h"

#include <filesystem>

namespace vorlo::test {

class SamplePhotobook {
public:
    static constexpr std::size_t kRecordsPerPage = 10;

    SamplePhotobook() = delete;

    static void install(FakeSchoolServer& server, const std::filesystem::path& folder);
    // The photos that photobook.json adds to my album (SampleAlbums pages them).
    static Json myAlbumPhotos(const std::filesystem::path& folder);
};

}
