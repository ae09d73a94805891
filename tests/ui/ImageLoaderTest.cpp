/*
 * Checks picture loading from a local test server through the memory and disk caches to the image
 * view or button that shows the result. Loads finish asynchronously, so a test starts one and runs
 * the environment's loop until its callback has set a flag, whereas a memory hit completes within
 * the call. The loader is one shared object, so the fixture resets it around each test. Request
 * counts kept by the server and the loader tell a cached picture from one fetched again.
 */
#include "tests/ui/UiTestSupport.h"

#include "tests/support/FakeSchoolServer.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Encodes a real surface, so the served bytes can be decoded and the size checked at the other
// end. They are returned as a string because that is what the server's answers take.
std::string pngOf(Size size)
{
    auto bytes = Image::withSurface(makeSurface(static_cast<int>(size.width), static_cast<int>(size.height)))->pngData();
    return { bytes.begin(), bytes.end() };
}

// Gives each test a running server with one good picture and one address that answers 404, both
// relative to the server's base URL.
class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageLoader::shared().reset();
        ASSERT_TRUE(server.start());
        server.answer("GET", "logo/7.png", FakeSchoolServer::Answer::text(pngOf({ 40, 30 }), "image/png"));
        server.answer("GET", "logo/missing.png", FakeSchoolServer::Answer::text("no", "text/plain", 404));
    }
    // The loader outlives the fixture, so it is reset here as well as in SetUp.
    void TearDown() override { ImageLoader::shared().reset(); }

    std::string url(const std::string& path) { return server.baseUrl() + path; }

    // Loads and waits; answers the picture and where it came from.
    std::pair<std::shared_ptr<Image>, ImageLoader::Source> loadNow(const std::string& address)
    {
        // The flag, not the picture, ends the wait, because a failed load also calls back, with a
        // null picture. A memory hit sets it before the loop runs, so the wait then ends at once.
        bool done = false;
        std::pair<std::shared_ptr<Image>, ImageLoader::Source> result;
        ImageLoader::shared().load(address, [&](std::shared_ptr<Image> image, ImageLoader::Source source) {
            result = { image, source };
            done = true;
        });
        EXPECT_TRUE(env.runUntil([&] { return done; }));
        return result;
    }

    UiEnvironment env;
    FakeSchoolServer server;
};

}

TEST_F(ImageLoaderTest, NetworkThenMemoryThenDisk)
{
    auto [first, source1] = loadNow(url("logo/7.png"));
    ASSERT_TRUE(first);
    EXPECT_EQ(source1, ImageLoader::Source::Network);
    EXPECT_EQ(first->size(), (Size { 40, 30 }));
    // The network load has also written the file, which the third load below depends on.
    EXPECT_TRUE(Sandbox::fileExists(ImageLoader::shared().diskPath(url("logo/7.png"))));

    auto [second, source2] = loadNow(url("logo/7.png"));
    EXPECT_EQ(source2, ImageLoader::Source::Memory);
    // A memory hit hands back the very same object, not an equal copy.
    EXPECT_EQ(second, first);

    // Clearing memory leaves the file on disk, so the next load decodes it anew; that is why its
    // size is compared and not its pointer.
    ImageLoader::shared().clearMemory();
    auto [third, source3] = loadNow(url("logo/7.png"));
    EXPECT_EQ(source3, ImageLoader::Source::Disk);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->size(), (Size { 40, 30 }));
    // Three loads, one request: the second and third never reached the server.
    EXPECT_EQ(server.requestsTo("GET", "logo/7.png").size(), 1u);
}

TEST_F(ImageLoaderTest, ConcurrentLoadsShareOneRequestAndFailuresAreNotCached)
{
    // All three loads start before the loop runs, so they overlap. Only callbacks with a picture
    // are counted, so reaching 3 means each caller got one from the single network load.
    int answered = 0;
    for (int i = 0; i < 3; ++i)
        ImageLoader::shared().load(url("logo/7.png"), [&](std::shared_ptr<Image> image, ImageLoader::Source) { answered += image ? 1 : 0; });
    EXPECT_TRUE(env.runUntil([&] { return answered == 3; }));
    EXPECT_EQ(ImageLoader::shared().networkLoads(), 1u);

    // A failure is reported as a null picture with source None and leaves no file behind. Loading
    // the address once more therefore has to ask the server again, which makes two requests.
    auto [missing, source] = loadNow(url("logo/missing.png"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(source, ImageLoader::Source::None);
    EXPECT_FALSE(Sandbox::fileExists(ImageLoader::shared().diskPath(url("logo/missing.png"))));
    loadNow(url("logo/missing.png"));
    EXPECT_EQ(server.requestsTo("GET", "logo/missing.png").size(), 2u);
}

TEST_F(ImageLoaderTest, TheAppsDecoderIsUsed)
{
    // The decoder returns this fixed picture whatever was served, so receiving the same pointer
    // proves that its result was used and not that of the default decoding.
    auto marker = Image::imageWithColor(Color::black());
    std::string seen;
    ImageLoader::shared().setDecoder([&](const std::string&, const std::string& address) {
        seen = address;
        return marker;
    });
    auto [image, source] = loadNow(url("logo/7.png"));
    EXPECT_EQ(image, marker);
    EXPECT_EQ(seen, url("logo/7.png"));
}

TEST_F(ImageLoaderTest, AnImageViewShowsThePlaceholderUntilTheLatestUrlLoads)
{
    auto placeholder = Image::imageWithColor(Color::whiteColor());
    auto view = std::make_shared<ImageView>(Rect { 0, 0, 40, 40 });
    view->setImageWithURL(url("logo/7.png"), placeholder);
    // The second call supersedes the first while that one is still under way; its own address
    // fails, so the placeholder is the right picture throughout.
    view->setImageWithURL(url("logo/missing.png"), placeholder);   // the cell was reused
    EXPECT_EQ(view->image(), placeholder);
    // Waits until both requests have arrived and the superseded picture is in the cache. Running
    // until idle afterwards lets late callbacks happen, without which the placeholder check could
    // pass too early.
    EXPECT_TRUE(env.runUntil([&] { return server.requestCount() == 2 && ImageLoader::shared().cachedImage(url("logo/7.png")); }));
    env.runUntilIdle();
    EXPECT_EQ(view->image(), placeholder);   // the first load finished but no longer counts

    bool loaded = false;
    // The superseded load still filled the cache, so this call finds its picture there and the
    // flag is set without running the loop.
    view->setImageWithURL(url("logo/7.png"), placeholder, [&](std::shared_ptr<Image> image) { loaded = image != nullptr; });
    EXPECT_TRUE(loaded);   // a memory hit completes at once
    EXPECT_EQ(view->image()->size(), (Size { 40, 30 }));

    auto button = std::make_shared<Button>();
    // A button takes the same path for a control state, and its picture is the cached object
    // itself.
    button->setImageWithURL(url("logo/7.png"), ControlState::Normal, placeholder);
    EXPECT_EQ(button->imageForState(ControlState::Normal), ImageLoader::shared().cachedImage(url("logo/7.png")));
}

TEST_F(ImageLoaderTest, DownloadProgressReachesTheAnnouncedSize)
{
    const std::string body = pngOf({ 900, 700 });
    server.answer("GET", "photo/big.png", FakeSchoolServer::Answer::text(body, "image/png"));
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    bool done = false;
    ImageLoader::shared().load(url("photo/big.png"), [&](std::shared_ptr<Image> image, ImageLoader::Source) { done = image != nullptr; },
        [&](std::uint64_t received, std::uint64_t expected) { reports.emplace_back(received, expected); });
    ASSERT_TRUE(env.runUntil([&] { return done; }));
    ASSERT_FALSE(reports.empty());
    // Each report carries the full body size as its expected value. The received count may repeat
    // but never falls or passes that size, and the last report must reach it.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second, body.size());
        EXPECT_LE(reports[i].first, reports[i].second);
        if (i > 0) {
            EXPECT_GE(reports[i].first, reports[i - 1].first);
        }
    }
    EXPECT_EQ(reports.back().first, body.size());

    // A memory hit has nothing to report.
    reports.clear();
    ImageLoader::shared().load(url("photo/big.png"), [](std::shared_ptr<Image>, ImageLoader::Source) { },
        [&](std::uint64_t received, std::uint64_t expected) { reports.emplace_back(received, expected); });
    env.runUntilIdle();
    EXPECT_TRUE(reports.empty());
}

TEST_F(ImageLoaderTest, ACancelledLoadNeitherShowsNorCompletes)
{
    auto view = std::make_shared<ImageView>(Rect { 0, 0, 40, 40 });
    bool completed = false;
    // The loop has not run yet, so the load is certain to be pending when it is cancelled.
    view->setImageWithURL(url("logo/7.png"), nullptr, [&](std::shared_ptr<Image>) { completed = true; });
    EXPECT_TRUE(view->isLoadingImage());
    view->cancelImageLoad();
    EXPECT_FALSE(view->isLoadingImage());
    EXPECT_TRUE(view->imageUrl().empty());
    // Cancelling detaches the view but not the transfer, which still ends in the cache. Waiting
    // for that, and then for idle, gives a wrongly kept callback its chance to show.
    EXPECT_TRUE(env.runUntil([&] { return ImageLoader::shared().cachedImage(url("logo/7.png")) != nullptr; }));
    env.runUntilIdle();
    EXPECT_FALSE(completed);
    EXPECT_EQ(view->image(), nullptr);
}

TEST_F(ImageLoaderTest, TheMemoryCacheKeepsItsByteLimitLeastRecentlyUsedFirst)
{
    for (const char* name : { "a", "b", "c", "big" })
        server.answer("GET", std::string("m/") + name + ".png",
            FakeSchoolServer::Answer::text(pngOf(std::string(name) == "big" ? Size { 100, 100 } : Size { 40, 30 }), "image/png"));
    // The limit counts decoded pixels at four bytes each, not file bytes: 40 * 30 * 4 = 4,800, so
    // a limit of 9,600 holds exactly two of these pictures.
    const std::size_t one = 40 * 30 * 4;
    ImageLoader::shared().setMemoryLimit(2 * one);
    ASSERT_TRUE(loadNow(url("m/a.png")).first);
    ASSERT_TRUE(loadNow(url("m/b.png")).first);
    // Looking a picture up counts as using it. That makes b the oldest, so loading c pushes out b
    // although a was loaded first.
    EXPECT_TRUE(ImageLoader::shared().cachedImage(url("m/a.png")));   // a is now the more recent
    ASSERT_TRUE(loadNow(url("m/c.png")).first);
    EXPECT_TRUE(ImageLoader::shared().cachedImage(url("m/a.png")));
    EXPECT_FALSE(ImageLoader::shared().cachedImage(url("m/b.png")));
    EXPECT_TRUE(ImageLoader::shared().cachedImage(url("m/c.png")));
    EXPECT_EQ(ImageLoader::shared().memoryBytes(), 2 * one);

    // A picture larger than the whole limit is shown but not kept; what is kept stays.
    auto [big, source] = loadNow(url("m/big.png"));
    // At 100 * 100 * 4 = 40,000 bytes it exceeds the limit of 9,600 by itself, so keeping it would
    // mean emptying the cache for nothing.
    ASSERT_TRUE(big);
    EXPECT_FALSE(ImageLoader::shared().cachedImage(url("m/big.png")));
    EXPECT_TRUE(ImageLoader::shared().cachedImage(url("m/c.png")));

    // Lowering the limit evicts at once, without waiting for another load. The lookups above
    // touched c last, so a goes and exactly 4,800 bytes remain.
    ImageLoader::shared().setMemoryLimit(one);
    EXPECT_EQ(ImageLoader::shared().memoryBytes(), one);
    EXPECT_FALSE(ImageLoader::shared().cachedImage(url("m/a.png")));
    EXPECT_TRUE(ImageLoader::shared().cachedImage(url("m/c.png")));
}

TEST_F(ImageLoaderTest, BrokenOrOversizedPicturesShowThePlaceholderAndAreNotKept)
{
    const auto jpeg = Image::withSurface(makeSurface(300, 200))->jpegData(0.9);
    const std::string whole(jpeg.begin(), jpeg.end());
    // The same JPEG whose frame header declares 60000 x 60000 pixels.
    std::string huge = whole;
    // FF C0 is the baseline frame marker of a JPEG. After it come two length bytes and one for
    // precision, so the height sits at offsets 5 and 6 and the width at 7 and 8; EA 60 is 60,000.
    // The file stays small, but at four bytes a pixel it would decode to 14.4 GB.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        if (static_cast<unsigned char>(huge[i]) == 0xFF && static_cast<unsigned char>(huge[i + 1]) == 0xC0) {
            huge[i + 5] = huge[i + 7] = char(0xEA);
            huge[i + 6] = huge[i + 8] = char(0x60);
            break;
        }
    }
    const std::string large = pngOf({ 600, 600 });
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t bound;   // of a picture answer; 0 keeps the default
    };
    // The large picture is valid, and its bound is one byte below its size, so the size alone is
    // the reason to refuse it. The other cases fail on their content.
    const Case cases[] = {
        { "cut.jpg", whole.substr(0, whole.size() / 2), 0 },
        { "huge.jpg", huge, 0 },
        { "large.png", large, large.size() - 1 },
        { "text.jpg", "not a picture", 0 },
    };
    auto placeholder = Image::imageWithColor(Color::whiteColor());
    for (const auto& [name, bytes, bound] : cases) {
        SCOPED_TRACE(name);
        // The bound is set or removed for each case, so one case's value does not carry over to
        // the next; the reload then makes the settings pick up the change.
        if (bound)
            ::setenv("VORLO_MAX_PICTURE_ANSWER_BYTES", std::to_string(bound).c_str(), 1);
        else
            ::unsetenv("VORLO_MAX_PICTURE_ANSWER_BYTES");
        Settings::reload();
        // Every case is announced as image/jpeg, even the PNG and the text, so a refusal cannot
        // come from the content type.
        server.answer("GET", std::string("bad/") + name, FakeSchoolServer::Answer::text(bytes, "image/jpeg"));
        auto view = std::make_shared<ImageView>(Rect { 0, 0, 40, 40 });
        bool done = false;
        view->setImageWithURL(url(std::string("bad/") + name), placeholder, [&](std::shared_ptr<Image>) { done = true; });
        // The completion runs for a failed load too, and only after it do the placeholder and
        // cache checks mean anything.
        ASSERT_TRUE(env.runUntil([&] { return done; }));
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_FALSE(ImageLoader::shared().cachedImage(url(std::string("bad/") + name)));
        EXPECT_FALSE(Sandbox::fileExists(ImageLoader::shared().diskPath(url(std::string("bad/") + name))));
    }
    ::unsetenv("VORLO_MAX_PICTURE_ANSWER_BYTES");
    // Back to the default bound before the counter-checks, and for the tests that follow.
    Settings::reload();
    // Whole, the same JPEG shows, and so does the large picture within the default bound.
    server.answer("GET", "good.jpg", FakeSchoolServer::Answer::text(whole, "image/jpeg"));
    // The uncut JPEG loads, which shows that the cut and the altered header caused the earlier
    // refusals and not the encoding. The large picture is asked for at the same address that just
    // failed; it succeeds because that failure was not remembered.
    auto [image, source] = loadNow(url("good.jpg"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 300);
    ASSERT_TRUE(loadNow(url("bad/large.png")).first);
}
