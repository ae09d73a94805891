// The paging table's rows of the photo books: the custom-album order records and the my-album picker.
#include "tests/app/PagedListRows.h"

#include "photobook/packages/ApplyHistoryViewController.h"
#include "photobook/picker/VLMyAlbumSelectPhotoViewController.h"
#include "tests/support/SampleOrders.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"

namespace vorlo::test {

namespace {

constexpr int kAlbumRows = 10;

PagedList albumOrderRecords()
{
    PagedList row;
    row.screen = "ApplyHistoryViewController";
    row.skipsHeldRows = true;
    row.target = "app/customServer/orderRecords/1";
    row.pageOf = [](const FakeSchoolServer::Request& request) {
        return static_cast<int>(json::integerValue(SampleOrders::formValues(request.body), "page"));
    };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kAlbumRows; ++n) {
            records.push_back({ { "orderNo", std::to_string(pageRecordId(page, n)) }, { "status", 1 }, { "packageName", "成长相册" },
                { "photoNum", 20 }, { "price", 99 }, { "applicant", "王妈妈" }, { "createTime", "2026-12-01 10:00:00" } });
        }
        return Json { { "result", 0 }, { "resultInfo", records } };
    };
    row.idsOfPage = [](int page) { return pageIds(page, kAlbumRows); };
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& record : dynamic_cast<ApplyHistoryViewController&>(screen).CustomAlbumOrderArr())
            ids.push_back(record.orderNo);
        return ids;
    };
    // Opening is the only first page.
    row.refreshes = false;
    return row;
}

PagedList albumPicker()
{
    PagedList row;
    row.screen = "VLMyAlbumSelectPhotoViewController";
    row.skipsHeldRows = true;
    row.arguments = { { "needPhotoNumber", 1 } };
    row.target = "app/myalbum/list";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "currentPage"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json photos = Json::array();
        for (int n = 1; n <= kAlbumRows; ++n)
            photos.push_back({ { "id", pageRecordId(page, n) }, { "url", format("photos/%d.jpg", n) }, { "logoUrl", "" } });
        return Json { { "result", 0 }, { "list", photos } };
    };
    row.idsOfPage = [](int page) { return pageIds(page, kAlbumRows); };
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const Json& photo : dynamic_cast<VLMyAlbumSelectPhotoViewController&>(screen).photoArr())
            ids.push_back(json::text(photo, "id"));
        return ids;
    };
    // Opening is the only first page.
    row.refreshes = false;
    return row;
}

}

std::vector<PagedList> photobookPagedLists() { return { albumOrderRecords(), albumPicker() }; }

}
