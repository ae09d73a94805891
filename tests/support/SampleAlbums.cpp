/*
 * Keeps the sample albums in one JSON object behind a lock and answers the album requests from it.
 * The public methods build the answers, and the installed handlers pass requests on to them or
 * read the object directly under the same lock. An upload takes three steps: the client asks for
 * an address per name, puts the file there, then sends a save request that puts a record at the
 * front of an album. Copies of this class share the state, so such changes show in later answers.
 * Loading has to come before installing, which reads the upload folder and the fixed answers once.
 */
#include "tests/support/SampleAlbums.h"

#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

#include <algorithm>
#include <regex>

namespace vorlo::test {

namespace {

using Answer = FakeSchoolServer::Answer;

// Cuts one page out of a list, counting from 1. With 45 records and a size of 20, page 3 starts at
// index 40 and holds the last 5, and page 4 is empty. A value that is not an array or a number
// below 1 also gives an empty page.
Json page(const Json& list, long number, std::size_t size)
{
    Json records = Json::array();
    if (!list.is_array() || number < 1)
        return records;
    const std::size_t first = static_cast<std::size_t>(number - 1) * size;
    for (std::size_t i = first; i < first + size && i < list.size(); ++i)
        records.push_back(list[i]);
    return records;
}

Json success(Json resultInfo) { return { { "result", 0 }, { "resultInfo", std::move(resultInfo) } }; }

// A field of a multipart form body, or none.
std::string formField(const std::string& body, const std::string& name)
{
    // After the name the pattern skips the rest of that line's headers up to the blank line, then
    // takes the text up to the next carriage return. A value of several lines therefore does not
    // match. The name goes into the pattern as it is, so it must hold no regex signs.
    const std::regex field("name=\"" + name + "\"\r\n(?:[^\r\n]*\r\n)*\r\n([^\r]*)\r\n");
    std::smatch found;
    return std::regex_search(body, found, field) ? found[1].str() : std::string();
}

// A field of a "k=v&k=v" form body (its digits alone are all the sample school reads), or none.
std::string urlEncodedField(const std::string& body, const std::string& name)
{
    std::smatch found;
    // The name must stand at the start or right after "&", so "page" is not found inside
    // "subpage=2". A field whose value starts with another character gives an empty text.
    return std::regex_search(body, found, std::regex("(?:^|&)" + name + "=([0-9]*)")) ? found[1].str() : std::string();
}

}

bool SampleAlbums::load(const std::filesystem::path& folder, const std::filesystem::path& uploads)
{
    auto data = SampleSchool::readJson(folder / "albums.json");
    // A failed load returns before anything is assigned, so the earlier state and upload folder
    // stay in place.
    if (!data || !data->is_object())
        return false;
    m_uploads = uploads;
    std::lock_guard guard(m_state->lock);
    m_state->data = std::move(*data);
    return true;
}

Json SampleAlbums::albumPage(long number) const
{
    std::lock_guard guard(m_state->lock);
    // A copy, so the photo counts added below go into the answer and not into the stored albums.
    // They are counted anew at each call and so include photos uploaded since.
    Json albums = m_state->data.value("classAlbums", Json::array());
    const Json& photos = m_state->data["photos"];
    for (auto& album : albums)
        album["photoNumber"] = photos.value(json::description(album, "id"), Json::array()).size();
    return success(page(albums, number, kPageSize));
}

Json SampleAlbums::photoPage(const Json& body) const
{
    std::lock_guard guard(m_state->lock);
    const Json photos = m_state->data["photos"].value(json::description(body, "albumId"), Json::array());
    const auto count = static_cast<long>(photos.size());
    // The photos are stored newest first, and [from, to) is the window to send. It starts as the
    // newest page, which stands when the body asks for neither a neighbour page nor the last one.
    long from = 0;
    long to = std::min<long>(count, kPageSize);
    if (!json::isNull(json::member(body, "photoId"))) {
        const std::string id = json::description(body, "photoId");
        long at = 0;
        // An id that is not found leaves the position at the end of the list. Type 2 then gives an
        // empty page, and any other type the last photos of the list.
        while (at < count && json::description(photos[static_cast<std::size_t>(at)], "id") != id)
            ++at;
        // With 50 photos and the given one at index 24, type 2 takes 25 to 44, the next 20 older
        // ones. Otherwise the window ends just before it and takes 4 to 23. The given photo itself
        // is in neither.
        if (json::integerValue(body, "type") == 2) {
            from = std::min(count, at + 1);
            to = std::min<long>(count, from + static_cast<long>(kPageSize));
        } else {
            to = std::min(at, count);
            from = std::max<long>(0, to - static_cast<long>(kPageSize));
        }
    } else if (json::integerValue(body, "islast") == 1) {
        // With 50 photos this takes 30 to 49; with fewer than 20 it starts at 0 and takes them
        // all.
        from = std::max<long>(0, count - static_cast<long>(kPageSize));
        to = count;
    }
    Json records = Json::array();
    for (long i = from; i < to; ++i)
        records.push_back(photos[static_cast<std::size_t>(i)]);
    return success(records);
}

Json SampleAlbums::albumCover(const Json& body) const
{
    std::lock_guard guard(m_state->lock);
    const std::string id = json::description(body, "albumId");
    for (const auto& album : m_state->data.value("classAlbums", Json::array())) {
        if (json::description(album, "id") != id)
            continue;
        const Json photos = m_state->data["photos"].value(id, Json::array());
        // The newest photo's id goes with the cover, or null for an empty album. The browse and
        // praise numbers are fixed and do not follow the sample data.
        return success({ { "coverUrl", album.value("logo", "") }, { "receiverClass", album.value("receiverClass", "") },
            { "albumName", album.value("name", "") }, { "photoId", photos.empty() ? Json() : photos.front().value("id", Json()) },
            { "browseNumber", 57 }, { "praiseNumber", 12 }, { "isPraise", 0 } });
    }
    return { { "result", 1 }, { "failInfo", "相册不存在" } };
}

Json SampleAlbums::myAlbumPage(const Json& body) const
{
    std::lock_guard guard(m_state->lock);
    // The index operator makes a null entry when the file has no "myAlbum", which the page and the
    // total below both treat as an empty album. It may thus change the object, one more reason to
    // hold the lock here.
    const Json& mine = m_state->data["myAlbum"];
    const long number = std::max<long>(1, static_cast<long>(json::integerValue(body, "currentPage")));
    // The time-album picker asks for "preNum" photos a page when it needs more than a page holds.
    const long long asked = json::integerValue(body, "preNum");
    const std::size_t size = asked > 0 ? static_cast<std::size_t>(asked) : kPageSize;
    // This answer has "list" and "totalNum" at its top level instead of a "resultInfo", so it is
    // not built with the common helper. The total covers the whole album, not the page.
    return { { "result", 0 }, { "list", page(mine, number, size) }, { "totalNum", mine.is_array() ? mine.size() : 0 } };
}

void SampleAlbums::addMyAlbumPhotos(const Json& photos)
{
    if (!photos.is_array())
        return;
    std::lock_guard guard(m_state->lock);
    Json& mine = m_state->data["myAlbum"];
    // A missing album is turned into an array first. Photos are then appended at the end, which
    // makes them the oldest, and entries that are not objects are skipped.
    if (!mine.is_array())
        mine = Json::array();
    for (const Json& photo : photos)
        if (photo.is_object())
            mine.push_back(photo);
}

Json SampleAlbums::signedUrls(const Json& body, const std::string& baseUrl) const
{
    Json urls = Json::object();
    const Json& keys = json::member(body, "keys");
    for (const auto& key : keys.is_array() ? keys : Json::array()) {
        std::string name = json::description(key, "name");
        if (name.empty())
            continue;
        // One leading slash is dropped from the address but kept in the key, so the client finds
        // "/a/b.jpg" under the name it sent, with the address ending in "a/b.jpg". A name sent
        // twice gives one entry. No lock is needed, as no stored album is read.
        urls[name] = baseUrl + (name.front() == '/' ? name.substr(1) : name);
    }
    return success(urls);
}

void SampleAlbums::addMyPhoto(const Json& body) const
{
    std::lock_guard guard(m_state->lock);
    Json& mine = m_state->data["myAlbum"];
    // The new id is one above the highest in use and at least 7001: ids up to 7005 give 7006. The
    // record goes to the front because the list runs from newest to oldest.
    long long next = 7001;
    for (const auto& photo : mine)
        next = std::max(next, json::integerValue(photo, "id") + 1);
    mine.insert(mine.begin(), Json { { "id", next }, { "url", json::description(body, "photoUrl") }, { "logoUrl", json::description(body, "logoUrl") },
                                  { "createTime", "2026-03-19 09:00:00" }, { "description", json::description(body, "description") } });
}

void SampleAlbums::addClassPhoto(const std::string& body) const
{
    const std::string album = formField(body, "subjectId");
    const std::string url = formField(body, "url");
    // A form without an album or an address adds nothing, though the handler that calls this
    // answers with result 0 either way.
    if (album.empty() || url.empty())
        return;
    std::lock_guard guard(m_state->lock);
    Json& photos = m_state->data["photos"][album];
    // Ids are counted within this album alone, starting at 1, so photos of different albums can
    // have the same id.
    long long next = 1;
    for (const auto& photo : photos)
        next = std::max(next, json::integerValue(photo, "id") + 1);
    // Without a preview address of its own the photo serves as its own preview.
    const std::string logo = formField(body, "logoUrl");
    photos.insert(photos.begin(), Json { { "id", next }, { "type", std::atoi(formField(body, "type").c_str()) }, { "url", url },
                                     { "logoUrl", logo.empty() ? url : logo }, { "createTime", "2026-03-19 09:00:00" }, { "praiseNumber", 0 },
                                     { "description", formField(body, "description") } });
}

void SampleAlbums::install(FakeSchoolServer& server) const
{
    // The answers outlive this object: they hold a copy of it.
    auto self = std::make_shared<const SampleAlbums>(*this);
    const std::string baseUrl = server.baseUrl();
    server.respond("GET", "album.do?list", [self](const FakeSchoolServer::Request& request) {
        // A missing page means page 1, but text that is not a number reads as 0 and gives an empty
        // list.
        return Answer::envelope(self->albumPage(std::atol(request.queryValue("page").value_or("1").c_str())));
    });
    server.respond("POST", "app/album/canUploadAlbum", [self](const FakeSchoolServer::Request& request) {
        // The same album list as above, except that a page below 1 is raised to 1.
        return Answer::envelope(self->albumPage(std::max<long>(1, static_cast<long>(json::integerValue(request.json(), "currentPage")))));
    });
    server.respond("POST", "app/album/pageById", [self](const FakeSchoolServer::Request& request) { return Answer::envelope(self->photoPage(request.json())); });
    server.respond("GET", "album.do?allPhoto", [self](const FakeSchoolServer::Request& request) {
        // Handlers that read the state themselves take the lock here. Those that call a method
        // must not hold it, because the method locks the same mutex, which is not recursive.
        std::lock_guard guard(self->m_state->lock);
        return Answer::envelope(success(self->m_state->data["photos"].value(request.queryValue("subjectId").value_or(""), Json::array())));
    });
    // The older photo list of an album, all on the first page, of the kind asked: "type" 1 the
    // pictures (records of type 0, as the cover choice asks), 2 the short videos (records of another
    // type), 0 or none everything.
    server.respond("GET", "album.do?albumPhotoList", [self](const FakeSchoolServer::Request& request) {
        std::lock_guard guard(self->m_state->lock);
        const Json photos = self->m_state->data["photos"].value(request.queryValue("subjectId").value_or(""), Json::array());
        const std::string kind = request.queryValue("type").value_or("");
        Json records = Json::array();
        for (const auto& photo : request.queryValue("page").value_or("1") == "1" ? photos : Json::array()) {
            const bool video = json::integerValue(photo, "type") != 0;
            // With kind "2" a record passes when it is a video, with kind "1" when it is not. Any
            // other kind lets everything through.
            if ((kind != "1" && kind != "2") || (kind == "2") == video)
                records.push_back(photo);
        }
        return Answer::envelope(success(records));
    });
    server.respond("POST", "app/album/getAlbumCoverInfo", [self](const FakeSchoolServer::Request& request) { return Answer::envelope(self->albumCover(request.json())); });
    server.respond("POST", "app/myalbum/list", [self](const FakeSchoolServer::Request& request) { return Answer::envelope(self->myAlbumPage(request.json())); });
    // A teacher's list (user type 1) holds the class's orders, a parent's her own.
    server.respond("POST", "app/customAlbum/album/1/query", [self](const FakeSchoolServer::Request&) {
        std::lock_guard guard(self->m_state->lock);
        const Json& data = self->m_state->data;
        // When the file has no separate teacher's list, the teacher gets the same albums as a
        // parent.
        return Answer::envelope(success(data.value("teacherCustomAlbums", data.value("customAlbums", Json::object()))));
    });
    server.respond("POST", "app/customAlbum/album/0/query", [self](const FakeSchoolServer::Request&) {
        std::lock_guard guard(self->m_state->lock);
        return Answer::envelope(success(self->m_state->data.value("customAlbums", Json::object())));
    });
    server.respond("POST", "app/customAlbum/albumPhotos/query", [self](const FakeSchoolServer::Request& request) {
        // The grid posts a form: "albumId" and "page" (from 1).
        const std::string albumId = urlEncodedField(request.body, "albumId");
        const std::string pageText = urlEncodedField(request.body, "page");
        std::lock_guard guard(self->m_state->lock);
        // A form that names no album gets the photos of album "401"; an unknown album gives an
        // empty list.
        const Json photos = self->m_state->data["customPhotos"].value(albumId.empty() ? "401" : albumId, Json::array());
        // "completeNum" counts all photos of the album, not those of the page. A missing or zero
        // page number is raised to 1.
        return Answer::envelope(success({ { "completeNum", photos.size() }, { "photos", page(photos, std::max(1L, std::atol(pageText.c_str())), kPageSize) } }));
    });
    server.respond("POST", "member.do?ossUrl", [self, baseUrl](const FakeSchoolServer::Request& request) {
        return Answer::envelope(self->signedUrls(request.json(), baseUrl));
    });
    server.respond("POST", "app/myalbum/upload", [self](const FakeSchoolServer::Request& request) {
        self->addMyPhoto(request.json());
        return Answer::envelope({ { "result", 0 } });
    });
    server.respond("POST", "album.do?newSavePhoto", [self](const FakeSchoolServer::Request& request) {
        self->addClassPhoto(request.body);
        return Answer::envelope({ { "result", 0 } });
    });
    // The public page of a shared photo or video, one per photo.
    server.respond("POST", "app/album/shareAlbum", [baseUrl](const FakeSchoolServer::Request& request) {
        const std::string photo = json::description(request.json(), "photoId");
        return Answer::envelope({ { "result", 0 }, { "resultInfo", { { "htmlUrl", baseUrl + "share/album/" + photo } } } });
    });
    server.keepUploads("", m_uploads);
    // The handlers registered above share this state, so it is read under the lock here too.
    std::lock_guard guard(m_state->lock);
    SampleSchool::installAnswerList(server, m_state->data.value("answers", Json::array()));
}

}
