// The video folders, the thumbnail and snapshot names, and the opening-hours test.
#include "core/media/VideoUtil.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TimeZone.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

using namespace vorlo;

// Times are compared character by character and both ends belong to the window: "08:00" and
// "11:30" are open, "07:59" and "11:31" are not. This matches clock order only while hours have
// two digits.
TEST(VideoUtil, CameraIsOpenComparesTheWindowsAsTexts)
{
    test::TestEnvironment env;
    Json a = { { "aStartTime", "08:00" }, { "aEndTime", "11:30" } };
    // With null in the first window the second one decides.
    Json bOnly = { { "aStartTime", nullptr }, { "aEndTime", nullptr }, { "bStartTime", "14:00" }, { "bEndTime", "17:00" } };
    // Equal ends leave just that one minute open.
    Json midnight = { { "aStartTime", "00:00" }, { "aEndTime", "00:00" } };
    // No text is both at least "22:00" and at most "02:00", so a window across midnight is closed
    // at all times.
    Json pastMidnight = { { "aStartTime", "22:00" }, { "aEndTime", "02:00" } };
    // Any text sorts after an empty one, so a bare comparison would call 12:00 open; an empty
    // start has to count as closed.
    Json emptyStart = { { "aStartTime", "" }, { "aEndTime", "23:00" } };
    struct Case {
        // A reference to the objects above, which must therefore outlive the table.
        const Json& camera;
        const char* time;
        bool open;
    } cases[] = {
        { a, "07:59", false }, { a, "08:00", true }, { a, "11:30", true }, { a, "11:31", false },
        { a, "8:05", false }, // one digit: greater than "11:30" as a text
        { bOnly, "15:00", true }, { bOnly, "13:59", false },
        { midnight, "00:00", true }, { midnight, "00:01", false },
        { pastMidnight, "23:00", false }, { pastMidnight, "01:00", false },
        { emptyStart, "12:00", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(VideoUtil::cameraIsOpen(c.camera, Json(c.time)), c.open) << c.camera.dump() << " at " << c.time;
    EXPECT_FALSE(VideoUtil::cameraIsOpen(Json(), Json("09:00")));
    EXPECT_FALSE(VideoUtil::cameraIsOpen(a, Json()));
}

// The name is "thumbnail", the escaped device number, the index and ".jpg", so "D001" and 2 give
// thumbnailD0012.jpg. Slashes become %2F, which leaves the dots of "../" harmless as part of a
// plain file name. Asking for the path also creates the folder.
TEST(VideoUtil, ThumbnailNamesStayInsideTheirFolder)
{
    test::TestEnvironment env;
    auto path = VideoUtil::thumbnailPath("D001", 2);
    EXPECT_EQ(path, Sandbox::documents() / "videoThumbnail" / "thumbnailD0012.jpg");
    EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
    EXPECT_EQ(VideoUtil::createThumbnailName("../x/y", 0), "thumbnail..%2Fx%2Fy0.jpg");
    EXPECT_EQ(VideoUtil::createThumbnailName("a b-c_d.e", 7), "thumbnaila%20b-c_d.e7.jpg");
    EXPECT_EQ(VideoUtil::thumbnailPath("../../evil", 1).parent_path(), Sandbox::documents() / "videoThumbnail");
}

TEST(VideoUtil, ALongDeviceNumberGivesAFileNameTheFileSystemTakes)
{
    test::TestEnvironment env;
    const std::string longest(VideoUtil::maxThumbnailDeviceBytes, 'd');
    // At exactly the bound the number still appears unchanged in the name.
    EXPECT_EQ(VideoUtil::createThumbnailName(longest, 2), "thumbnail" + longest + "2.jpg");
    // Past the bound, plain letters, spaces (three bytes each escaped) and CJK text all become a
    // digest of the whole number: two numbers that share a long start keep two names.
    const std::string cases[] = { longest + "d", std::string(300, 'd'), std::string(82, ' '), std::string(300, 'd') + "x" };
    std::set<std::string> names;
    for (const auto& device : cases) {
        // The smallest int has the longest decimal form, 11 characters with its sign. It is
        // written as a subtraction because 2147483648 does not fit an int.
        const std::string name = VideoUtil::createThumbnailName(device, -2147483647 - 1);
        EXPECT_LE(name.size(), 255u) << name;
        EXPECT_EQ(name.rfind("thumbnail~", 0), 0u) << name;
        names.insert(name);
        const auto path = VideoUtil::thumbnailPath(device, 3);
        ASSERT_TRUE(Sandbox::writeFile(path, "jpeg")) << path;
        std::error_code error;
        EXPECT_TRUE(std::filesystem::exists(path, error)) << error.message();
    }
    // A set drops duplicates, so a smaller size would mean that two devices share a thumbnail.
    EXPECT_EQ(names.size(), std::size(cases));
    std::string cjk;
    // Each character takes three bytes in UTF-8, and each byte becomes three characters when
    // escaped: 28 of them grow from 84 bytes to 252, too long once the rest of the name is added.
    for (int i = 0; i < 28; ++i)
        cjk += "班";
    EXPECT_LE(VideoUtil::createThumbnailName(cjk, 0).size(), 255u);
}

TEST(VideoUtil, ScreenshotNamesUseTheLocalTimeWithoutLeadingZeros)
{
    test::TestEnvironment env;
    TimeZone::setCurrent(TimeZone::gmt());
    // 5 March 2016 09:07:02 UTC.
    env.clock().setWallTime(1457168822.0);
    // The parts 2016, 3, 5, 9, 7 and 2 are joined without padding, which gives 201635972.
    EXPECT_EQ(VideoUtil::createScreenshotName(), "screenshot201635972.jpg");
    EXPECT_EQ(VideoUtil::screenshotPath(), Sandbox::documents() / "videoScreenshot" / "screenshot201635972.jpg");
    // The zone is set for the whole process, so it has to be put back for the tests that follow.
    TimeZone::resetCurrent();
}

TEST(VideoUtil, FoldersAreMadeOnDemandAndClearedWhole)
{
    test::TestEnvironment env;
    auto temp = VideoUtil::zoneVideoTempFilePath();
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // folder is cleared.
    std::ofstream(temp / "part.mp4") << "x";
    // Asking for the temporary folder must not create the one for finished videos.
    EXPECT_FALSE(std::filesystem::exists(Sandbox::documents() / "zoneVideo"));
    VideoUtil::clearZoneVideoCache();
    EXPECT_FALSE(std::filesystem::exists(temp));

    auto composes = VideoUtil::composePhotoFilePath();
    std::ofstream(composes / "page.jpg") << "x";
    VideoUtil::clearComposePhotoFile();
    EXPECT_FALSE(std::filesystem::exists(composes));

    auto shots = VideoUtil::screenshotPath().parent_path();
    VideoUtil::clearScreenshotCache();
    EXPECT_FALSE(std::filesystem::exists(shots));
    EXPECT_TRUE(std::filesystem::is_directory(VideoUtil::zoneVideoFilePath()));
    // The folder is already gone here; clearing it a second time must do no harm.
    VideoUtil::clearScreenshotCache();
}
