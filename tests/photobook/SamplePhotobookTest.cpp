/*
 * Checks the bundled photobook data together with the sample album that serves it: how the album
 * pages its photos, and that the template names 21 pages.
 */
#include "tests/support/SampleAlbums.h"
#include "tests/support/SamplePhotobook.h"
#include "tests/support/SampleSchool.h"
#include "tests/support/TestEnvironment.h"

#include "platform/foundation/Sandbox.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace vorlo::test {
namespace {

TEST(SamplePhotobook, PagesMyAlbumByPreNumAndNamesTwentyOneTemplatePages)
{
    std::ifstream file(SampleSchool::defaultFolder() / "photobook.json");
    // With exceptions off, a missing or broken file gives a discarded value, which the next check
    // reports instead of a throw.
    const Json data = Json::parse(file, nullptr, false);
    ASSERT_TRUE(data.is_object());
    TestEnvironment env;
    SampleAlbums albums;
    ASSERT_TRUE(albums.load(SampleSchool::defaultFolder(), Sandbox::root() / "sample-storage"));
    // 1000 is meant to exceed the whole album, so one page gives its full size before the
    // photobook's photos join it.
    const std::size_t own = albums.myAlbumPage({ { "currentPage", 1 }, { "preNum", 1000 } })["list"].size();
    albums.addMyAlbumPhotos(SamplePhotobook::myAlbumPhotos(SampleSchool::defaultFolder()));
    ASSERT_EQ(albums.myAlbumPage({ { "currentPage", 1 }, { "preNum", 1000 } })["list"].size(), own + data["photos"].size());
    const std::size_t total = own + data["photos"].size();
    // The empty third page means the total is at most 60, so page two holds all that is left after
    // 30. Without preNum a page has 20 photos.
    struct Case {
        Json body;
        std::size_t count;
    } cases[] = { { { { "currentPage", 1 }, { "preNum", 30 } }, 30 }, { { { "currentPage", 2 }, { "preNum", 30 } }, total - 30 },
        { { { "currentPage", 1 } }, 20 }, { { { "currentPage", 3 }, { "preNum", 30 } }, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(albums.myAlbumPage(c.body)["list"].size(), c.count) << c.body.dump();
    const std::string pages = data["answers"][0]["answer"]["proList"][0]["modelList"][0]["bigTemplateUrl"];
    // 20 commas separate 21 page names.
    EXPECT_EQ(std::count(pages.begin(), pages.end(), ','), 20);
    EXPECT_TRUE(std::filesystem::exists(SampleSchool::defaultFolder() / "pictures" / "timealbum" / "page21.png"));
}

}
}
