// SampleAlbums: the sample school's albums, read from albums.json: the class albums and their photos
// (several days each), my album, the custom albums and their photos, answered page by page as the
// album screens ask, and the object storage the upload forms put their files into: a signed address
// per name (the name as a path of the server itself, which is also the object-storage base URL),
// the PUT kept in a folder and served again, and an uploaded photo added to its album, so it shows
// on the next page.
//
//     SampleAlbums albums;
//     if (albums.load(folder, uploadsFolder))
//         albums.install(server);
#pragma once

#include "platform/foundation/Json.h"
#include "tests/support/FakeSchoolServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <mutex>

namespace vorlo::test {

class SampleAlbums {
public:
    // Photos per page of "app/album/pageById" and "app/myalbum/list"; albums per page of "album.do?list".
    static constexpr std::size_t kPageSize = 20;

    // Reads albums.json of the folder; uploads go below `uploads` (made when missing).
    bool load(const std::filesystem::path& folder, const std::filesystem::path& uploads);
    void install(FakeSchoolServer& server) const;

    // One page of the class albums ("page" from 1).
    Json albumPage(long page) const;
    // A page of an album's photos as "app/album/pageById" asks for it: the newest ("islast" 2) or
    // the oldest ("islast" 1) page, or the photos older ("type" 2) or newer ("type" 1) than "photoId".
    Json photoPage(const Json& body) const;
    // The cover of an album ("app/album/getAlbumCoverInfo").
    Json albumCover(const Json& body) const;
    // A page of my album ("currentPage" from 1; "preNum" photos a page when given, else kPageSize).
    Json myAlbumPage(const Json& body) const;
    // Older photos of my album, after the ones albums.json holds.
    void addMyAlbumPhotos(const Json& photos);
    // Signed addresses for the "keys" of a signing request.
    Json signedUrls(const Json& body, const std::string& baseUrl) const;

private:
    struct State {
        std::mutex lock;
        Json data = Json::object();
    };
    void addMyPhoto(const Json& body) const;
    void addClassPhoto(const std::string& body) const;

    std::filesystem::path m_uploads;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}
