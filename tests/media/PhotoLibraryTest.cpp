/*
 * Runs AssetsLibrary against real files in a temporary folder, where each subfolder is an album
 * and one fixed name holds the saved photos. Tests write pictures and videos with chosen dates,
 * then follow them through groups, assets and representations down to pixels and raw bytes.
 * Library calls answer through callbacks that run when the environment's loop is run, so the
 * fixture's helpers start a call, run the loop until idle and hand back what arrived. The access
 * status is shared by the process and is reset around each test.
 */
#include "platform/foundation/Bytes.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/AssetsGroup.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/media/MediaAuthorization.h"
#include "tests/support/ImageTools.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

constexpr double kDay = 86400;
constexpr double kStart = 1767225600; // 2026-01-01

class PhotoLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The status is static, so one left at Denied by another test would make the calls here
        // fail.
        MediaAuthorization::reset();
        folder = env.root() / "PhotoLibrary";
        roll = folder / AssetsLibrary::savedPhotosName;
        // Only the paths are set here; neither the library folder nor the saved photos folder is
        // created until a test writes into it.
        library = std::make_shared<AssetsLibrary>(folder);
    }
    void TearDown() override { MediaAuthorization::reset(); }

    // What one enumeration reported. done is set by the call with a null group that ends a
    // successful run; failure is filled by the error callback instead.
    struct Enumeration {
        std::vector<std::shared_ptr<AssetsGroup>> groups;
        bool done { false };
        std::optional<MediaError> failure;
    };
    Enumeration enumerate(std::uint32_t types)
    {
        Enumeration e;
        library->enumerateGroups(types,
            [&](std::shared_ptr<AssetsGroup> group, bool&) {
                if (group)
                    e.groups.push_back(group);
                else
                    e.done = true;
            },
            [&](const MediaError& error) { e.failure = error; });
        // The callbacks hold e by reference, so they have to run before this function returns.
        env.runUntilIdle();
        return e;
    }
    // Lists file names in the order given, and checks on the way that the indexes run from 0
    // without gaps. The final call with a null asset is skipped. No loop is run here because the
    // group calls back before enumerateAssets returns.
    static std::vector<std::string> names(const AssetsGroup& group)
    {
        std::vector<std::string> out;
        group.enumerateAssets([&](std::shared_ptr<Asset> asset, std::size_t index, bool&) {
            if (asset) {
                EXPECT_EQ(index, out.size());
                out.push_back(asset->file().filename().string());
            }
        });
        return out;
    }
    // Finds one asset by URL, or null when the library answers that there is none. The error
    // callback does nothing, so a failed lookup shows up as answered still being false after the
    // loop has run.
    std::shared_ptr<Asset> lookUp(const std::string& url)
    {
        std::shared_ptr<Asset> found;
        bool answered = false;
        library->assetForURL(url, [&](std::shared_ptr<Asset> asset) { found = asset, answered = true; }, [](const MediaError&) { });
        // The answer must not come from inside the call itself, so callers can rely on their own
        // code finishing first.
        EXPECT_FALSE(answered); // asynchronous
        env.runUntilIdle();
        EXPECT_TRUE(answered);
        return found;
    }

    // Declared first and so destroyed last: the library goes before the environment it was used
    // with.
    TestEnvironment env;
    std::filesystem::path folder, roll;
    std::shared_ptr<AssetsLibrary> library;
};

}

TEST_F(PhotoLibraryTest, GroupsComeSavedPhotosFirstThenAlbumsByNameThenTheDoneMarker)
{
    writePhoto(roll / "a.jpg", 8, 8, Color::rgb(255, 0, 0), kStart);
    // Zoo is written before Birthday, so the expected order cannot come from the order of writing.
    // Birthday would also sort before Camera Roll by name, which shows that saved photos are put
    // first by kind.
    writePhoto(folder / "Zoo" / "z.jpg", 8, 8, Color::rgb(0, 255, 0), kStart);
    writePhoto(folder / "Birthday" / "b.jpg", 8, 8, Color::rgb(0, 0, 255), kStart);
    auto all = enumerate(AssetsGroupType::All);
    ASSERT_TRUE(all.done);
    ASSERT_EQ(all.groups.size(), 3u);
    EXPECT_EQ(all.groups[0]->name(), "Camera Roll");
    EXPECT_EQ(all.groups[0]->type(), AssetsGroupType::SavedPhotos);
    EXPECT_EQ(all.groups[1]->name(), "Birthday");
    EXPECT_EQ(all.groups[1]->type(), AssetsGroupType::Album);
    EXPECT_EQ(all.groups[2]->name(), "Zoo");

    auto saved = enumerate(AssetsGroupType::SavedPhotos);
    ASSERT_EQ(saved.groups.size(), 1u);
    EXPECT_EQ(saved.groups[0]->name(), "Camera Roll");
    // Asking for albums leaves the saved photos out, so two of the three groups remain.
    auto albums = enumerate(AssetsGroupType::Album);
    EXPECT_EQ(albums.groups.size(), 2u);
}

TEST_F(PhotoLibraryTest, AssetsRunOldestFirstWithTiesByNameAndTheFilterCounts)
{
    // The newest file is written first, and b before a with the same date, so neither writing
    // order nor name alone gives the expected list: a and b on day 0, the video on day 1, c on day
    // 2.
    writePhoto(roll / "c.jpg", 8, 8, Color::rgb(1, 2, 3), kStart + 2 * kDay);
    writePhoto(roll / "b.jpg", 8, 8, Color::rgb(1, 2, 3), kStart);
    writePhoto(roll / "a.jpg", 8, 8, Color::rgb(1, 2, 3), kStart);
    writeVideo(roll / "v.mp4", 0.5, 64, 48, false);
    // writeVideo takes no date, so it is set afterwards.
    setFileDate(roll / "v.mp4", kStart + kDay);
    // A file that is neither picture nor video must not appear in the list or the count of four.
    writeBytes(roll / "notes.txt", bytesOf("not a picture"));
    auto e = enumerate(AssetsGroupType::SavedPhotos);
    ASSERT_EQ(e.groups.size(), 1u);
    auto& group = *e.groups[0];
    EXPECT_EQ(names(group), (std::vector<std::string> { "a.jpg", "b.jpg", "v.mp4", "c.jpg" }));
    EXPECT_EQ(group.numberOfAssets(), 4u);
    // The filter stays on the group and applies to both the listing and numberOfAssets, until
    // another one is set.
    group.setAssetsFilter(AssetsFilter::AllPhotos);
    EXPECT_EQ(names(group), (std::vector<std::string> { "a.jpg", "b.jpg", "c.jpg" }));
    group.setAssetsFilter(AssetsFilter::AllVideos);
    EXPECT_EQ(group.numberOfAssets(), 1u);

    std::size_t calls = 0;
    group.setAssetsFilter(AssetsFilter::AllAssets);
    // Asks to stop during the second of four assets. A third call, be it the next asset or the end
    // marker, would raise the count above 2.
    group.enumerateAssets([&](std::shared_ptr<Asset>, std::size_t, bool& stop) { ++calls, stop = calls == 2; });
    EXPECT_EQ(calls, 2u); // stopped: no done marker either
    // Starts at 0, which differs from noIndex if the marker call never comes.
    std::size_t marker = 0;
    group.enumerateAssets([&](std::shared_ptr<Asset> asset, std::size_t index, bool&) {
        if (!asset)
            marker = index;
    });
    EXPECT_EQ(marker, AssetsGroup::noIndex);
}

TEST_F(PhotoLibraryTest, AnEmptyLibraryStillHasItsSavedPhotosAlbum)
{
    // Nothing has been written, so the folder does not even exist yet; that counts as an empty
    // library and not as an error.
    auto e = enumerate(AssetsGroupType::SavedPhotos);
    ASSERT_TRUE(e.done);
    ASSERT_EQ(e.groups.size(), 1u);
    EXPECT_EQ(e.groups[0]->numberOfAssets(), 0u);
    EXPECT_EQ(e.groups[0]->posterImage(), nullptr);
}

TEST_F(PhotoLibraryTest, DeniedOrRestrictedAccessFailsWithoutTheDoneMarker)
{
    writePhoto(roll / "a.jpg", 8, 8, Color::rgb(1, 2, 3), kStart);
    // Both refusals look the same to the caller: one error, no groups and no end marker, although
    // a photo is there to be found.
    for (auto status : { AuthorizationStatus::Denied, AuthorizationStatus::Restricted }) {
        MediaAuthorization::setStatus(MediaAccess::PhotoLibrary, status);
        auto e = enumerate(AssetsGroupType::All);
        EXPECT_FALSE(e.done);
        EXPECT_TRUE(e.groups.empty());
        ASSERT_TRUE(e.failure);
        EXPECT_EQ(e.failure->code, MediaErrorCode::AccessDenied);
    }
    // The same library object works again once access is given, so the status is looked at on each
    // call and not kept from construction.
    MediaAuthorization::setStatus(MediaAccess::PhotoLibrary, AuthorizationStatus::Authorized);
    EXPECT_TRUE(enumerate(AssetsGroupType::All).done);
}

TEST_F(PhotoLibraryTest, AnUnreadableFolderFails)
{
    std::filesystem::create_directories(folder);
    writeBytes(env.root() / "file", bytesOf("x"));
    // Unlike a folder that does not exist, a path that is a plain file is an error, reported as
    // DataUnavailable.
    library = std::make_shared<AssetsLibrary>(env.root() / "file"); // a file, not a folder
    auto e = enumerate(AssetsGroupType::All);
    EXPECT_FALSE(e.done);
    ASSERT_TRUE(e.failure);
    EXPECT_EQ(e.failure->code, MediaErrorCode::DataUnavailable);
}

TEST_F(PhotoLibraryTest, AssetForUrlFindsTheAssetAndNothingForOtherUrls)
{
    writePhoto(roll / "a.jpg", 8, 8, Color::rgb(1, 2, 3), kStart);
    writePhoto(folder / "Trip" / "t.jpg", 8, 8, Color::rgb(1, 2, 3), kStart);
    auto e = enumerate(AssetsGroupType::All);
    std::vector<std::string> urls;
    // Enumeration ends with a null asset, so the pointer is tested before its URL is taken.
    for (auto& group : e.groups)
        group->enumerateAssets([&](std::shared_ptr<Asset> a, std::size_t, bool&) { if (a) urls.push_back(a->url()); });
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_NE(urls[0], urls[1]);
    for (auto& url : urls) {
        auto asset = lookUp(url);
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->url(), url);
    }
    // Groups come with the saved photos first, so the second URL belongs to the photo in Trip.
    EXPECT_EQ(lookUp(urls[1])->file().filename(), "t.jpg");
    // Unknown or malformed URLs, down to a real one with one letter added, are answered with null
    // through the result callback. lookUp would report them if they went to the error callback.
    for (std::string bad : std::vector<std::string> { "", "photo-library://asset/asset.JPG?id=0&ext=JPG", "../../etc/passwd", urls[0] + "x" })
        EXPECT_EQ(lookUp(bad), nullptr) << bad;

    MediaAuthorization::setStatus(MediaAccess::PhotoLibrary, AuthorizationStatus::Denied);
    bool failed = false, answered = false;
    // Called directly because lookUp expects an answer. With access denied even a valid URL goes
    // to the error callback, and the result callback stays silent.
    library->assetForURL(urls[0], [&](std::shared_ptr<Asset>) { answered = true; }, [&](const MediaError&) { failed = true; });
    env.runUntilIdle();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(answered);
}

TEST_F(PhotoLibraryTest, ThumbnailsAreSquareOrKeepTheAspect)
{
    writePhoto(roll / "wide.jpg", 600, 300, Color::rgb(0, 0, 255), kStart);
    // A URL is made from the path relative to the library folder, with the album's folder name
    // first.
    auto asset = lookUp(AssetsLibrary::urlFor("Camera Roll/wide.jpg"));
    ASSERT_TRUE(asset);
    // The square is cut from the middle: of 600 × 300 pixels the centre 300 × 300 is kept and 150
    // columns fall away on each side.
    auto square = asset->thumbnail();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), Asset::thumbnailPixels);
    EXPECT_EQ(square->pixelHeight(), Asset::thumbnailPixels);
    EXPECT_EQ(square->scale(), 2);
    // The centre is blue; the white corner mark was cut away.
    EXPECT_NEAR(square->pixelAt(0, 0).b, 255, 8);
    EXPECT_NEAR(square->pixelAt(0, 0).r, 0, 8);
    auto fitted = asset->aspectRatioThumbnail();
    ASSERT_TRUE(fitted);
    // The whole picture shrinks by four on both sides, 600 × 300 to 150 × 75, and nothing is cut.
    EXPECT_EQ(fitted->pixelWidth(), 150);
    EXPECT_EQ(fitted->pixelHeight(), 75);
}

TEST_F(PhotoLibraryTest, RepresentationGivesSizeDimensionsOrientationAndPictures)
{
    // The screen size is static and outlives this test, so the last line sets it to 1242 × 2208
    // again.
    AssetRepresentation::setFullScreenPixels({ 300, 400 });
    // Stored 800 × 600, to be turned a quarter (EXIF 6): upright it stands 600 × 800.
    writePhoto(roll / "turned.jpg", 800, 600, Color::rgb(0, 200, 0), kStart, 6);
    auto rep = lookUp(AssetsLibrary::urlFor("Camera Roll/turned.jpg"))->defaultRepresentation();
    EXPECT_EQ(rep->filename(), "turned.jpg");
    // size() counts the bytes of the file, while dimensions() gives the stored pixels, not yet
    // turned.
    EXPECT_EQ(rep->size(), (long long)std::filesystem::file_size(roll / "turned.jpg"));
    EXPECT_EQ(rep->dimensions(), (Size { 800, 600 }));
    EXPECT_EQ(rep->orientation(), ImageOrientation::Right);

    auto full = rep->fullResolutionImage();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->pixelWidth(), 800); // the stored pixels ...
    EXPECT_EQ(full->pixelHeight(), 600);
    EXPECT_EQ(full->orientation(), ImageOrientation::Right); // ... with their orientation
    EXPECT_NEAR(full->pixelAt(0, 0).g, 255, 10);              // the mark sits where it was stored
    // The size in points follows the orientation, so it is 600 × 800 although the pixels are 800 ×
    // 600.
    EXPECT_EQ(full->size(), (Size { 600, 800 }));

    auto screen = rep->fullScreenImage();
    ASSERT_TRUE(screen);
    // Here the turn is already applied to the pixels: upright 600 × 800 is halved to fill 300 ×
    // 400, and no orientation is left for the caller to apply.
    EXPECT_EQ(screen->orientation(), ImageOrientation::Up);
    EXPECT_EQ(screen->pixelWidth(), 300);
    EXPECT_EQ(screen->pixelHeight(), 400);
    AssetRepresentation::setFullScreenPixels({ 1242, 2208 });
}

TEST_F(PhotoLibraryTest, FullScreenImageIsNeverEnlarged)
{
    writePhoto(roll / "small.jpg", 40, 30, Color::rgb(9, 9, 9), kStart);
    // A 40 × 30 picture is smaller than the screen and keeps its own pixels.
    auto screen = lookUp(AssetsLibrary::urlFor("Camera Roll/small.jpg"))->defaultRepresentation()->fullScreenImage();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->pixelWidth(), 40);
    EXPECT_EQ(screen->pixelHeight(), 30);
}

TEST_F(PhotoLibraryTest, GetBytesReadsRawBytesWithOffsetsAndEnds)
{
    writePhoto(roll / "a.jpg", 16, 16, Color::rgb(1, 2, 3), kStart);
    auto original = readBytes(roll / "a.jpg");
    auto rep = lookUp(AssetsLibrary::urlFor("Camera Roll/a.jpg"))->defaultRepresentation();
    // Ten bytes more than the file, so the first read asks for too much and must return just the
    // file's length.
    std::vector<std::uint8_t> buffer(original.size() + 10);
    EXPECT_EQ(rep->getBytes(buffer.data(), 0, buffer.size()), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.end(), buffer.begin()));
    // The offset applies to the file only: byte 2 of the file lands at the start of the buffer.
    EXPECT_EQ(rep->getBytes(buffer.data(), 2, 4), 4u);
    EXPECT_EQ(buffer[0], original[2]);
    // An offset exactly at the end reads nothing, and a negative one is refused the same way.
    EXPECT_EQ(rep->getBytes(buffer.data(), (long long)original.size(), 4), 0u);
    EXPECT_EQ(rep->getBytes(buffer.data(), -1, 4), 0u);
    // The representation was made while the file existed. With the file gone, reading reports an
    // error and size() falls to 0, so neither relies on bytes kept from before.
    std::filesystem::remove(roll / "a.jpg");
    MediaError error;
    EXPECT_EQ(rep->getBytes(buffer.data(), 0, 4, &error), 0u);
    EXPECT_EQ(error.code, MediaErrorCode::DataUnavailable);
    EXPECT_EQ(rep->size(), 0);
}

TEST_F(PhotoLibraryTest, VideoAssetsHaveDurationDimensionsAndAPictureOfTheFirstFrame)
{
    writeVideo(roll / "clip.mp4", 1.0, 96, 64, true);
    auto asset = lookUp(AssetsLibrary::urlFor("Camera Roll/clip.mp4"));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->type(), AssetType::Video);
    // The length is a whole number of frames and may differ a little from the second asked for.
    EXPECT_NEAR(asset->duration().seconds(), 1.0, 0.05);
    EXPECT_EQ(asset->defaultRepresentation()->dimensions(), (Size { 96, 64 }));
    auto thumb = asset->thumbnail();
    ASSERT_TRUE(thumb);
    // The square thumbnail has its fixed side whatever the frame's size, while the fitted one
    // below stays at the frame's 96 × 64.
    EXPECT_EQ(thumb->pixelWidth(), Asset::thumbnailPixels);
    auto fitted = asset->aspectRatioThumbnail();
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->pixelWidth(), 96); // never enlarged
    EXPECT_EQ(fitted->pixelHeight(), 64);
    auto full = asset->defaultRepresentation()->fullResolutionImage();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->pixelWidth(), 96);
}

TEST_F(PhotoLibraryTest, WritingToSavedPhotosAddsTheNewestAssetDatedNow)
{
    // Dated a day before kStart, so the picture written now has to sort after it.
    writePhoto(roll / "old.jpg", 8, 8, Color::rgb(1, 2, 3), kStart - kDay);
    ImageContext context({ 20, 10 }, true, 1);
    context.fillRect({ 0, 0, 20, 10 }, Color::rgb(255, 0, 0));
    std::shared_ptr<const Image> picture = context.image();
    std::string url;
    // Only compared with null afterwards; the error it would point to is not read outside the
    // callback.
    const MediaError* reported = nullptr;
    bool done = false;
    library->writeImageToSavedPhotosAlbum(picture, [&](const std::string& u, const MediaError* e) { url = u, reported = e, done = true; });
    env.runUntilIdle();
    ASSERT_TRUE(done);
    EXPECT_EQ(reported, nullptr);
    auto asset = lookUp(url);
    ASSERT_TRUE(asset);
    // The date comes from the environment's clock, so the test compares with that clock and not
    // with the system's.
    EXPECT_NEAR(asset->date(), env.clock().secondsSince1970(), 1);
    auto e = enumerate(AssetsGroupType::SavedPhotos);
    // The new file is numbered from 1 even though the album already holds a picture of another
    // name.
    EXPECT_EQ(names(*e.groups[0]), (std::vector<std::string> { "old.jpg", "IMG_0001.JPG" }));
    EXPECT_EQ(asset->defaultRepresentation()->dimensions(), (Size { 20, 10 }));
}

TEST_F(PhotoLibraryTest, WritingFailsWhenDeniedOrTheAlbumCannotBeWritten)
{
    ImageContext context({ 4, 4 }, true, 1);
    std::shared_ptr<const Image> picture = context.image();
    // Writes the picture once and returns the error code, or nothing on success. The code is
    // copied inside the callback, so the error object is not needed later.
    auto write = [&] {
        std::optional<MediaErrorCode> code;
        // Starts with a value that is not empty, so the check below passes only if the callback
        // ran and gave an empty URL.
        std::string url = "unset";
        library->writeImageToSavedPhotosAlbum(picture, [&](const std::string& u, const MediaError* e) {
            url = u;
            if (e)
                code = e->code;
        });
        env.runUntilIdle();
        EXPECT_TRUE(url.empty());
        return code;
    };
    MediaAuthorization::setStatus(MediaAccess::PhotoLibrary, AuthorizationStatus::Denied);
    EXPECT_EQ(write(), MediaErrorCode::AccessDenied);
    MediaAuthorization::setStatus(MediaAccess::PhotoLibrary, AuthorizationStatus::Authorized);
    // A file where the album's folder should be: nothing can be written into it, even as root.
    std::filesystem::create_directories(folder);
    writeBytes(roll, bytesOf("in the way"));
    EXPECT_EQ(write(), MediaErrorCode::WriteFailed);
    // The failed write must leave what was in the way unchanged.
    EXPECT_EQ(textOf(readBytes(roll)), "in the way");
}
