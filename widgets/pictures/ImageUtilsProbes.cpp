// ImageUtils' remote size probes and the capped download they fall back to.
#include "core/media/ImageUtils.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/LogMask.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/media/ExifOrientation.h"
#include "platform/media/ImageHeader.h"

namespace vorlo {

namespace {

// A positive width and height, else the zero size.
Size sizeOrZero(long width, long height)
{
    if (width <= 0 || height <= 0)
        return {};
    return { double(width), double(height) };
}

// An answer of exactly `length` bytes, else none.
const std::vector<std::uint8_t>* exactAnswer(const ImageUtilsResponse& answer, std::size_t length)
{
    return answer.ok && !answer.truncated && answer.body.size() == length ? &answer.body : nullptr;
}

// The lower-case extension of a URL's path ("png" for "http://h/a/b.PNG?x=1").
std::string pathExtension(const std::string& url)
{
    std::string rest = url.substr(0, url.find_first_of("?#"));
    std::size_t scheme = rest.find("://");
    if (scheme != std::string::npos) {
        std::size_t pathStart = rest.find('/', scheme + 3);
        rest = pathStart == std::string::npos ? std::string() : rest.substr(pathStart);
    }
    std::string last = rest.substr(rest.find_last_of('/') == std::string::npos ? 0 : rest.find_last_of('/') + 1);
    std::size_t dot = last.find_last_of('.');
    return dot == std::string::npos ? std::string() : lowerAscii(last.substr(dot + 1));
}

// The picture's upright size from its header, confirmed by decoding it small (the decoder scales a
// JPEG down as it reads, so this never holds the whole bitmap). There is no GIF decoder: a
// well-formed GIF header stands for the picture.
Size decodedSize(std::span<const std::uint8_t> bytes)
{
    int w = 0, h = 0;
    if (!ImageHeader::size(bytes, w, h))
        return {};
    ImageHeader::Format format = ImageHeader::format(bytes);
    if (format != ImageHeader::Format::Gif && !Image::fromDataFitting(bytes, { 64, 64 }))
        return {};
    if (format == ImageHeader::Format::Jpeg && swapsAxes(ExifOrientation::readFromJpeg(bytes)))
        std::swap(w, h);
    return sizeOrZero(w, h);
}

}

bool ImageUtils::refuseOnMainLoop(const char* operation)
{
    if (!RunLoop::main().isOnLoopThread())
        return false;
    Log::warning("ImageUtils", std::string(operation) + " blocks on the network and is not run on the main loop");
    return true;
}

Size ImageUtils::getPNGImageSizeWithRequest(ImageUtilsRequest& request)
{
    if (refuseOnMainLoop("getPNGImageSizeWithRequest"))
        return {};
    // The header chunk's width and height, right after the signature and the chunk's length and type.
    request.setValue("bytes=16-23", "Range");
    ImageUtilsResponse answer = request.sendSynchronous(8);
    const auto* b = exactAnswer(answer, 8);
    if (!b)
        return {};
    auto be32 = [b](int at) { return std::int32_t(std::uint32_t((*b)[at]) << 24 | (*b)[at + 1] << 16 | (*b)[at + 2] << 8 | (*b)[at + 3]); };
    return sizeOrZero(be32(0), be32(4));
}

Size ImageUtils::getGIFImageSizeWithRequest(ImageUtilsRequest& request)
{
    if (refuseOnMainLoop("getGIFImageSizeWithRequest"))
        return {};
    // The logical screen descriptor's width and height, little-endian.
    request.setValue("bytes=6-9", "Range");
    ImageUtilsResponse answer = request.sendSynchronous(4);
    const auto* b = exactAnswer(answer, 4);
    if (!b)
        return {};
    auto le16 = [b](int at) { return std::int16_t((*b)[at] | (*b)[at + 1] << 8); };
    return sizeOrZero(le16(0), le16(2));
}

Size ImageUtils::getJPGImageSizeWithRequest(ImageUtilsRequest& request)
{
    if (refuseOnMainLoop("getJPGImageSizeWithRequest"))
        return {};
    // The segments are walked up to the start-of-frame; one that lies beyond the first 210 bytes
    // (a large EXIF segment, say) gives the zero size, and a server that ignores the range is read
    // no further than that.
    request.setValue("bytes=0-209", "Range");
    ImageUtilsResponse answer = request.sendSynchronous(210);
    int w = 0, h = 0;
    if (!answer.ok || !ImageHeader::jpegSize(answer.body, w, h))
        return {};
    return sizeOrZero(w, h);
}

Size ImageUtils::downloadedSize(const std::string& url)
{
    ImageUtilsRequest request(url);
    ImageUtilsResponse answer = request.sendSynchronous(maxDownloadBytes);
    if (answer.truncated) {
        Log::info("ImageUtils", "picture at " + LogMask::url(url) + " is larger than the download limit");
        return {};
    }
    return answer.ok ? decodedSize(answer.body) : Size {};
}

Size ImageUtils::getImageSizeWithURL(const std::string& url)
{
    if (url.empty() || refuseOnMainLoop("getImageSizeWithURL"))
        return {};
    ImageUtilsRequest request(url);
    std::string extension = pathExtension(url);
    Size size = extension == "png" ? getPNGImageSizeWithRequest(request)
        : extension == "gif"       ? getGIFImageSizeWithRequest(request)
                                   : getJPGImageSizeWithRequest(request);
    if (size.width == 0 && size.height == 0)
        size = downloadedSize(url);
    return size;
}

}
