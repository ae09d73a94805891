// What the class album photo list tests stand on: a teacher with the upload, add and delete rights,
// the fake server answering the list's first page (9 and 4 on 2016-05-03, 7 on 2016-05-02), all
// photos, the month index and the cover record, and a navigation stack in a shown window.
#pragma once

#include "albums/photos/SchoolPhotoListViewController.h"
#include "albums/upload/ImageUploadManager.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/FeatureInstall.h"
#include "core/shell/ScreenArgs.h"
#include "tests/albums/AlbumScreenStage.h"
#include "tests/albums/AlbumsTestSupport.h"
#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace vorlo::test {


// For example, photo(9, "2016-05-03") has the url "album/p9.jpg", the logoUrl "album/t9.jpg" and
// the createTime "2016-05-03 10:00:00". Every record has three praises.
inline Json photo(long long id, const std::string& day, int type = 0)
{
    return { { "id", id }, { "type", type }, { "url", "album/p" + std::to_string(id) + ".jpg" }, { "logoUrl", "album/t" + std::to_string(id) + ".jpg" },
        { "createTime", day + " 10:00:00" }, { "praiseNumber", 3 } };
}

// Tests override single answers after SetUp and before open(), since the first page is requested
// once the screen is up.
class SchoolPhotoListFixture : public AlbumScreenStage {
protected:
    void SetUp() override
    {
        startStage();
        // The rights are one text joined by commas and replace the helper's default, which holds
        // the upload right alone.
        signInTeacher("album:info:upload,album:info:add,album:info:del");
        installFeatures(AppSeams::shared());
        answerPage(Json::array({ photo(9, "2016-05-03"), photo(4, "2016-05-03"), photo(7, "2016-05-02") }));
        // Photo 2 of 2016-04-01 is in this answer and not in the first page, so a test can tell
        // which of the two a screen is showing.
        server.answer("GET", "album.do?allPhoto", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ photo(9, "2016-05-03"),
                                                                                          photo(4, "2016-05-03"), photo(7, "2016-05-02"), photo(2, "2016-04-01") }) } }));
        server.answer("POST", "app/album/date", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "info", Json::array() }, { "isSameMonth", false } } } }));
        answerCover("5,6");
        showStage();
    }
    void dropScreen() override { list.reset(); }
    // The same records answer whatever page is asked for, so a test of a further page has to call
    // this again before that request. A non-zero `result` makes the answer a failure, though the
    // records are still sent with it.
    void answerPage(const Json& records, int result = 0)
    {
        server.answer("POST", "app/album/pageById", FakeSchoolServer::Answer::envelope({ { "result", result }, { "resultInfo", records }, { "failInfo", "没有权限" } }));
    }
    // `classes` is a comma-joined list of class ids. The default "5,6" includes class 5, the one
    // the signed-in teacher belongs to.
    void answerCover(const std::string& classes)
    {
        server.answer("POST", "app/album/getAlbumCoverInfo", FakeSchoolServer::Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "coverUrl", "album/cover.jpg" }, { "receiverClass", classes }, { "albumName", "大一班相册" }, { "photoId", 9 },
                                { "browseNumber", 1200 }, { "praiseNumber", 999 }, { "isPraise", 0 } } } }));
    }
    // With std::nullopt the "classIds" argument is left out altogether, whereas an empty text
    // still passes the key.
    void open(std::optional<std::string> classes = std::string("5,6"))
    {
        Json args = { { "albumId", "44" }, { "albumName", "大一班相册" } };
        if (classes)
            args["classIds"] = *classes;
        list = std::dynamic_pointer_cast<SchoolPhotoListViewController>(AppSeams::shared().screens.make("SchoolPhotoListViewController", ScreenArgs(args)));
        // Null when the registry makes nothing or a screen of another type. The assertion leaves
        // only this method, so the calling test goes on unless it checks for the failure.
        ASSERT_TRUE(list);
        navigation->pushViewController(list, false);
        // An idle pager is not enough, as it may be idle before its first request; the page's
        // stored info shows that an answer has arrived.
        ASSERT_TRUE(env.runUntil([&] { return !list->firstPagePhotoInfo().is_null() && !list->listPager().isLoading(); }, seconds(20)));
    }
    // Counts from the clearing in startStage(), so the request made by open() is included.
    std::size_t pages() const { return server.requestsTo("POST", "app/album/pageById").size(); }

    std::shared_ptr<SchoolPhotoListViewController> list;
};

}
