/*
 * Exercises the size probes against a local HTTP server, which records the Range header of each
 * request it answers. Bodies are registered first, then a probe runs on a worker thread, and the
 * test compares both the size it returns and the hits the server gained. The hit count is what
 * tells a cheap header probe (one request) from the fallback (a second request without a range).
 * Failures of every tested kind, from a 404 to a call on the wrong thread, are expected as the
 * zero Size.
 */
#include "core/media/ImageUtils.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace vorlo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The probes block, so they run off the main loop's thread as their callers must.
Size offMainLoop(const std::function<Size()>& probe)
{
    // Capturing the local by reference is sound because join() returns only after the probe has
    // finished, which also makes its result visible to this thread.
    Size size;
    std::thread worker([&] { size = probe(); });
    worker.join();
    return size;
}

Bytes gifHeader(int width, int height)
{
    // GIF stores its sizes low byte first from offset 6: a width of 300 is 0x012C, so bytes 6 and
    // 7 are 0x2C and 0x01. Sides above 65535 would lose their upper bits.
    Bytes gif { 'G', 'I', 'F', '8', '9', 'a', std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
        std::uint8_t(height >> 8), 0, 0, 0 };
    // The padding makes the file longer than the four bytes a GIF probe asks for, so a server that
    // ignores the range gives an answer of a visibly different length.
    gif.resize(64, 0);
    return gif;
}

// The JPEG with an application segment of `payload` bytes inserted after its start-of-image marker.
Bytes withAppSegment(const Bytes& jpeg, std::size_t payload)
{
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    // A JPEG segment's length counts its own two bytes but not the marker. A payload of 5000 gives
    // 5002, written high byte first as 0x13 0x8A, and the file grows by 5004 bytes. The field
    // holds 16 bits, so the payload may be at most 65533.
    std::size_t length = payload + 2;
    Bytes segment { 0xFF, 0xE2, std::uint8_t(length >> 8), std::uint8_t(length) };
    segment.resize(segment.size() + payload, 0x20);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

class ImageUtilsProbe : public ::testing::Test {
protected:
    void serve(const std::string& path, Bytes body, bool honoursRange = true, int status = 200)
    {
        m_server.add(path, { std::move(body), honoursRange, status });
    }
    Size sizeOf(const std::string& path)
    {
        std::string url = m_server.url(path);
        return offMainLoop([&] { return ImageUtils::getImageSizeWithURL(url); });
    }
    std::vector<std::string> ranges() const
    {
        std::vector<std::string> list;
        for (const auto& hit : m_server.hits())
            list.push_back(hit.range);
        return list;
    }

    test::TestEnvironment m_env;
    imgtest::PictureServer m_server;
    // The sides differ within each picture and between the two, so a swapped width and height or a
    // mixed-up body would show.
    Bytes m_png = imgtest::testPicture(37, 23)->pngData();
    Bytes m_jpeg = imgtest::testPicture(61, 45)->jpegData(0.5);
};

TEST_F(ImageUtilsProbe, EachFormatIsReadFromAFewHeaderBytes)
{
    struct Case {
        std::string path;
        Bytes body;
        Size expected;
        std::string range;
    } cases[] = {
        { "/a.png", m_png, { 37, 23 }, "bytes=16-23" },
        { "/b/c.PNG?v=2#top", m_png, { 37, 23 }, "bytes=16-23" },
        { "/d.gif", gifHeader(300, 200), { 300, 200 }, "bytes=6-9" },
        { "/e.jpg", m_jpeg, { 61, 45 }, "bytes=0-209" },
        { "/f", m_jpeg, { 61, 45 }, "bytes=0-209" },
    };
    for (const Case& c : cases) {
        // The body is registered under the bare path, because the server drops the query before
        // its lookup and a fragment is not sent at all.
        serve(c.path.substr(0, c.path.find_first_of("?#")), c.body);
        // Hits pile up over the loop, so each case is judged by what it adds.
        std::size_t before = m_server.hits().size();
        EXPECT_EQ(sizeOf(c.path), c.expected) << c.path;
        auto hits = ranges();
        ASSERT_EQ(hits.size(), before + 1) << c.path << ": no download was needed";
        EXPECT_EQ(hits.back(), c.range) << c.path;
    }
}

TEST_F(ImageUtilsProbe, TheJpegProbeWalksTheSegmentsToTheFrameHeader)
{
    // An EXIF segment ahead of the tables moves the frame header off the common layout's offsets.
    serve("/exif.jpg", test::withExif(m_jpeg, 1));
    // 30 more bytes put the frame header's width at bytes 200 and 201, still inside the 210.
    serve("/app.jpg", withAppSegment(m_jpeg, 30));
    for (const char* path : { "/app.jpg", "/exif.jpg" }) {
        ImageUtilsRequest request(m_server.url(path));
        EXPECT_EQ(offMainLoop([&] { return ImageUtils::getJPGImageSizeWithRequest(request); }), (Size { 61, 45 })) << path;
        // The probe writes its range into the caller's request, which is why the header can be
        // read back here.
        EXPECT_EQ(request.valueForHeader("Range"), "bytes=0-209");
    }
}

TEST_F(ImageUtilsProbe, AFrameHeaderBeyondTheProbedBytesFallsBackToADownload)
{
    // 40 more bytes end the frame header's width at byte 210, one past the probe; 5000 are a large
    // EXIF segment's worth.
    for (std::size_t payload : { 40, 5000 }) {
        std::string path = "/app" + std::to_string(payload) + ".jpg";
        serve(path, withAppSegment(m_jpeg, payload));
        ImageUtilsRequest request(m_server.url(path));
        EXPECT_EQ(offMainLoop([&] { return ImageUtils::getJPGImageSizeWithRequest(request); }), Size {}) << payload;
        // Counted after the direct probe above, so the two new hits are the probe inside
        // getImageSizeWithURL and the download that follows it.
        std::size_t before = m_server.hits().size();
        EXPECT_EQ(sizeOf(path), (Size { 61, 45 })) << payload;
        auto hits = ranges();
        ASSERT_EQ(hits.size(), before + 2);
        EXPECT_EQ(hits[before], "bytes=0-209");
        EXPECT_EQ(hits[before + 1], "") << "the download asks for the whole picture";
    }
}

TEST_F(ImageUtilsProbe, AServerThatIgnoresTheRangeFailsTheFixedLengthProbes)
{
    serve("/whole.png", m_png, false);
    serve("/whole.gif", gifHeader(300, 200), false);
    serve("/whole.jpg", m_jpeg, false);
    ImageUtilsRequest png(m_server.url("/whole.png")), gif(m_server.url("/whole.gif"));
    // The server answers 200 with the whole file instead of the 8 or 4 bytes asked for, and the
    // probe must refuse that rather than read the size from the wrong offset.
    EXPECT_EQ(offMainLoop([&] { return ImageUtils::getPNGImageSizeWithRequest(png); }), Size {});
    EXPECT_EQ(offMainLoop([&] { return ImageUtils::getGIFImageSizeWithRequest(gif); }), Size {});
    // The whole download gives the size.
    EXPECT_EQ(sizeOf("/whole.png"), (Size { 37, 23 }));
    EXPECT_EQ(sizeOf("/whole.gif"), (Size { 300, 200 }));
    // The JPEG probe reads the start of the whole answer.
    std::size_t before = m_server.hits().size();
    EXPECT_EQ(sizeOf("/whole.jpg"), (Size { 61, 45 }));
    EXPECT_EQ(m_server.hits().size(), before + 1);
}

TEST_F(ImageUtilsProbe, UnusableAnswersGiveTheZeroSize)
{
    // Just long enough for the PNG range 16-23: four bytes of width, then four of height, high
    // byte first. The length is right and the height is 1, so the sign of the width is what makes
    // it unusable.
    Bytes negative(24, 0);
    negative[16] = 0x80; // width 0x80000000 as a signed number
    negative[23] = 1;
    // The error body has eight bytes, as many as the PNG probe expects, so its length alone would
    // not give the 404 away.
    serve("/missing.png", Bytes(8, 1), false, 404);
    serve("/negative.png", negative);
    serve("/junk.jpg", Bytes(300, 0x42));
    serve("/empty.gif", {});
    for (const char* path : { "/missing.png", "/negative.png", "/junk.jpg", "/empty.gif", "/not-served.jpg" })
        EXPECT_EQ(sizeOf(path), Size {}) << path;
    EXPECT_EQ(offMainLoop([] { return ImageUtils::getImageSizeWithURL(""); }), Size {});
}

TEST_F(ImageUtilsProbe, OnlyWebUrlsAreFetched)
{
    auto file = m_env.root() / "local.png";
    // A valid picture, so the zero size below comes from the URL's scheme and not from the
    // content.
    test::writeBytes(file, m_png);
    EXPECT_EQ(offMainLoop([&] { return ImageUtils::getImageSizeWithURL("file://" + file.string()); }), Size {});
}

TEST_F(ImageUtilsProbe, TheDownloadIsCappedInBytes)
{
    // Start-of-frame past the probe, then a picture just under or just over the download limit.
    std::size_t limit = ImageUtils::maxDownloadBytes;
    // The inserted segment forces the download, and the zeros added below only pad the file behind
    // the picture's end. The two bodies thus differ in length alone, 10 bytes to either side of
    // the limit.
    Bytes under = withAppSegment(m_jpeg, 60000), over = under;
    under.resize(limit - 10, 0);
    over.resize(limit + 10, 0);
    serve("/under.jpg", under, false);
    serve("/over.jpg", over, false);
    EXPECT_EQ(sizeOf("/under.jpg"), (Size { 61, 45 }));
    EXPECT_EQ(sizeOf("/over.jpg"), Size {});
}

TEST_F(ImageUtilsProbe, NothingIsSentFromTheMainLoop)
{
    serve("/a.png", m_png);
    ImageUtilsRequest request(m_server.url("/a.png"));
    // Called directly on the test's own thread, unlike the other tests, which go through
    // offMainLoop.
    EXPECT_EQ(ImageUtils::getImageSizeWithURL(m_server.url("/a.png")), Size {});
    EXPECT_EQ(ImageUtils::getPNGImageSizeWithRequest(request), Size {});
    EXPECT_EQ(ImageUtils::getGIFImageSizeWithRequest(request), Size {});
    EXPECT_EQ(ImageUtils::getJPGImageSizeWithRequest(request), Size {});
    EXPECT_TRUE(m_server.hits().empty());
}

}
}
