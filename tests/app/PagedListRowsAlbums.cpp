// The rows of the album lists that page: the album list, the class album's photo grids (by page,
// and by photo id), its short videos, the cover choice, my album and the upload target choice.
#include "tests/app/PagedListRows.h"

#include "albums/list/AddAlbumViewController.h"
#include "albums/list/AlbumListViewController.h"
#include "albums/photos/PhotoListViewController.h"
#include "albums/photos/SchoolPhotoListViewController.h"
#include "albums/photos/SelectFirstPageImageViewController.h"
#include "albums/photos/ShortVideoViewController.h"
#include "albums/photos/VLMyAlbumViewController.h"
#include "albums/upload/SelectAlbumViewController.h"
#include "albums/upload/UploadTaskRecord.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace vorlo::test {
// A named namespace: the rows of every folder are built in one unit.
namespace albumrows {

constexpr int kPageRows = 10;

Json page(Json records) { return Json { { "result", 0 }, { "resultInfo", std::move(records) } }; }

std::vector<std::string> tenIds(int page) { return pageIds(page, kPageRows); }

std::vector<std::string> idsOf(const Json& records, const char* key = "id")
{
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(json::text(record, key));
    return ids;
}

// A photo of page p, row n: one a day, back from the newest.
Json photo(int page, int n)
{
    const int day = 28 - (n - 1) % 28;
    return { { "id", pageRecordId(page, n) }, { "url", format("album/p%d.jpg", pageRecordId(page, n)) }, { "photoType", 0 },
        { "createTime", format("2016-%02d-%02d 10:00:00", 12 - (page - 1) % 12, day) } };
}

Json photos(int page)
{
    Json records = Json::array();
    for (int n = 1; n <= kPageRows; ++n)
        records.push_back(photo(page, n));
    return records;
}

int pageQuery(const FakeSchoolServer::Request& request) { return std::atoi(request.queryValue("page").value_or("0").c_str()); }

PagedList albumList()
{
    PagedList row;
    row.screen = "AlbumListViewController";
    row.method = "GET";
    row.target = "album.do?list";
    row.skipsHeldRows = true;
    row.pageOf = pageQuery;
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n)
            records.push_back({ { "id", pageRecordId(page, n) }, { "albumName", format("相册%d", n) }, { "photoNum", n }, { "logoUrl", "" } });
        return albumrows::page(records);
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<AlbumListViewController&>(screen).albumCount()); };
    return row;
}

// The custom albums' tab of the album list: its own pages, shown once the tab is tapped.
PagedList customAlbums()
{
    PagedList row;
    row.screen = "AlbumListViewController";
    row.name = "AlbumListCustomTab";
    row.teacher = true;
    row.target = "app/customAlbum/album/1/query";
    row.skipsHeldRows = true;
    row.pageOf = pageQuery;
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json albums = Json::array();
        for (int n = 1; n <= kPageRows; ++n) {
            albums.push_back({ { "albumId", pageRecordId(page, n) }, { "albumName", format("定制相册%d", n) }, { "photoNum", n },
                { "status", 2 }, { "customerName", "李妈妈" }, { "albumLogoUrl", "" } });
        }
        return albumrows::page(Json { { "inProgressNum", 1 }, { "isCompletedNum", 0 }, { "isRejectNum", 0 }, { "albums", albums } });
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& album : dynamic_cast<AlbumListViewController&>(screen).customAlbumArr())
            ids.push_back(std::to_string(album.albumId));
        return ids;
    };
    row.reveal = [](ViewController& screen, Window& window) {
        auto tab = dynamic_cast<AlbumListViewController&>(screen).bt2();
        ASSERT_TRUE(tab) << "no custom albums' tab";
        window.tapAt(tab->convertPoint(tab->bounds().center(), &window));
    };
    return row;
}

// The class album's grid (not a custom album).
PagedList classAlbumGrid()
{
    PagedList row;
    row.screen = "PhotoListViewController";
    row.arguments = { { "selectId", "44" }, { "selectName", "大一班" }, { "isPrivateAlbum", false } };
    row.teacher = true;
    row.method = "GET";
    row.target = "album.do?albumPhotoList";
    // No pull-down: a finished upload reloads the grid.
    row.refresh = [](ViewController& screen, Window&, FakeSchoolServer&) { dynamic_cast<ImageUploadManagerDelegate&>(screen).finishedUpload("44", true); };
    row.pageOf = pageQuery;
    row.page = [](int page, const FakeSchoolServer::Request&) { return albumrows::page(photos(page)); };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<PhotoListViewController&>(screen).classPhotos()); };
    row.skipsHeldRows = true;
    return row;
}

// The class album pages by photo id: the first page, then the photos older than the last one
// shown; the photos newer than the first are none here.
PagedList schoolPhotoList()
{
    PagedList row;
    row.screen = "SchoolPhotoListViewController";
    row.keepsRowsOnAnEmptyRefresh = true;
    row.arguments = { { "albumId", "44" }, { "albumName", "大一班" } };
    row.skipsHeldRows = true;
    row.target = "app/album/pageById";
    row.pageOf = [](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        if (!body.contains("photoId") || json::integerValue(body, "type") == 1)
            return 1;
        return static_cast<int>(json::integerValue(body, "photoId") / 100) + 1;
    };
    row.page = [](int page, const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        const bool newer = body.contains("photoId") && json::integerValue(body, "type") == 1;
        return albumrows::page(newer ? Json::array() : photos(page));
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<SchoolPhotoListViewController&>(screen).zoneContentTempArr()); };
    return row;
}

// The short videos of a class album, one grid: pulled down and up.
PagedList shortVideos()
{
    PagedList row;
    row.screen = "ShortVideoViewController";
    row.skipsHeldRows = true;
    row.arguments = { { "albumId", "44" }, { "albumName", "大一班" } };
    row.method = "GET";
    row.target = "album.do?albumPhotoList";
    row.pageOf = pageQuery;
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = photos(page);
        for (auto& record : records)
            record["type"] = ShortVideoViewController::shortVideoType;
        return albumrows::page(records);
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<ShortVideoViewController&>(screen).zoneContentTempArr()); };
    return row;
}

// The pictures a cover is chosen from, day by day: the album's edit screen opens it itself.
PagedList coverChoice()
{
    PagedList row;
    row.screen = "SelectFirstPageImageViewController";
    row.skipsHeldRows = true;
    row.make = [] { return std::make_shared<SelectFirstPageImageViewController>("44", "大一班"); };
    row.teacher = true;
    row.method = "GET";
    row.target = "album.do?albumPhotoList";
    row.pageOf = pageQuery;
    row.page = [](int page, const FakeSchoolServer::Request&) { return albumrows::page(photos(page)); };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<SelectFirstPageImageViewController&>(screen).zoneContentTempArr()); };
    return row;
}

// A finger on the middle of `view`, through the window; the clock moves on for the push or pop it
// starts (a page held by the server keeps the loop from moving it by itself).
void tapAndAnimate(Window& window, const View& view)
{
    window.tapAt(view.convertPoint(view.bounds().center(), nullptr));
    RunLoop::main().advanceBy(seconds(1));
}

// Creates an album from the bar of the upload target choice, as a teacher does: its name typed,
// saved for every class; the edit screen goes back.
void createAlbum(ViewController& screen, Window& window, FakeSchoolServer& server)
{
    server.answer("POST", "album.do?save", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    auto& choice = dynamic_cast<SelectAlbumViewController&>(screen);
    ASSERT_TRUE(choice.rightBtn() && !choice.rightBtn()->isHidden());
    tapAndAnimate(window, *choice.rightBtn());
    auto edit = std::dynamic_pointer_cast<AddAlbumViewController>(choice.navigationController()->topViewController());
    ASSERT_TRUE(edit);
    edit->albumNameField()->becomeFirstResponder();
    edit->albumNameField()->insertText("新相册");
    tapAndAnimate(window, *edit->saveBtn());
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return choice.navigationController()->topViewController().get() == &screen; }, seconds(60)))
        << "the edit screen stayed";
    RunLoop::main().advanceBy(seconds(1));
}

// The albums an upload may go to: a footer alone; an album created from its bar asks the first
// page again.
PagedList uploadTargetChoice()
{
    PagedList row;
    row.screen = "SelectAlbumViewController";
    row.skipsHeldRows = true;
    row.keepsRowsOnAnEmptyRefresh = true;
    row.arguments = { { "selectAlbumId", pageRecordId(1, 2) } };
    row.teacher = true;
    row.refresh = createAlbum;
    row.target = "app/album/canUploadAlbum";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "currentPage"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n)
            records.push_back({ { "id", pageRecordId(page, n) }, { "name", format("相册%d", n) }, { "photoNumber", n }, { "logo", "" } });
        return albumrows::page(records);
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<SelectAlbumViewController&>(screen).zoneContentArr()); };
    return row;
}

PagedList myAlbum()
{
    PagedList row;
    row.screen = "VLMyAlbumViewController";
    row.skipsHeldRows = true;
    row.target = "app/myalbum/list";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "currentPage"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        return Json { { "result", 0 }, { "list", photos(page) }, { "totalNum", 30 } };
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<VLMyAlbumViewController&>(screen).zoneContentTempArr()); };
    return row;
}

}

std::vector<PagedList> albumPagedLists()
{
    using namespace albumrows;
    return { albumList(), customAlbums(), classAlbumGrid(), schoolPhotoList(), shortVideos(), coverChoice(), uploadTargetChoice(), myAlbum() };
}

}
