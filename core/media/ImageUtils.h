// ImageUtils: the app's toolbox for pictures (no state, class operations only): bounded scaling before
// upload, logo squares and cuts, a thumbnail around the faces in a picture, upright redrawing, a
// video's first frame, the display cap and probes that learn a remote picture's size from a few bytes.
//
//     auto bounded = ImageUtils::scaleImage(photo, limit.width, limit.height);
//     auto thumb = ImageUtils::cropLogoByHead(bounded);
//     auto bytes = bounded->jpegData(ImageUtils::cacheJpegQuality);
//
// Every operation that scales draws into a new transparent context at the main screen's scale; cuts
// come back at scale 1. Rules that depend on the device read ImageUtilsScreen at the moment of the
// call. A null picture gives a null result.
#pragma once

#include "core/media/ImageUtilsRequest.h"
#include "platform/foundation/Geometry.h"
#include "platform/media/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ImageUtils {
public:
    using ImagePtr = std::shared_ptr<Image>;
    // The faces in a picture's stored bitmap, as bounds in its pixels with the origin at the bottom
    // left, in the detector's order. Filled in by the media layer's face detector.
    using FaceDetector = std::function<std::vector<Rect>(const Image&)>;
    // A video file's frame at 0 s with the track's preferred transform applied, or null. Filled in by
    // the video layer.
    using VideoStillMaker = std::function<ImagePtr(const std::filesystem::path&)>;

    ImageUtils() = delete;

    // Until set, no face is ever found and no video gives a still.
    static void setFaceDetector(FaceDetector detector);
    static void setVideoStillMaker(VideoStillMaker maker);
    static bool hasVideoStillMaker();

    // JPEG qualities: pictures cached for background publishing, and pictures sent in a body or PUT.
    static constexpr double cacheJpegQuality = 0.5;
    static constexpr double uploadJpegQuality = 1.0;

    // PhotoUploadSizeLimit: 360 by 480 points on narrow screens, 240 by 320 on wide ones.
    static Size photoUploadSizeLimit();
    // The logo square's side: 135 points, or 90 on wide screens.
    static double logoSide();

    // The picture drawn into exactly `toScale` points (aspect not kept).
    static ImagePtr scaleImage(const ImagePtr& image, Size toScale);
    // Bounded by PhotoUploadSizeLimit, or the same picture when it already fits.
    static ImagePtr scaleImage(const ImagePtr& image);
    // Shrunk to fit both maxima, or the same picture when it already fits.
    static ImagePtr scaleImage(const ImagePtr& image, double maxWidth, double maxHeight);
    static ImagePtr scaleImageWithMaxWidth(const ImagePtr& image, double maxWidth);
    static ImagePtr scaleImageWithMaxHeight(const ImagePtr& image, double maxHeight);
    // The whole picture drawn into the logo square (aspect not kept).
    static ImagePtr scaleImageToLogo(const ImagePtr& image);

    // The cut of `toRect` (stored bitmap pixels, clipped to the bitmap) at scale 1, brought to logo
    // size when the asked rectangle is wider or higher than 200; null when nothing is left.
    static ImagePtr cropLogo(const ImagePtr& image, const Rect& toRect);
    static ImagePtr cropCenterImageToLogo(const ImagePtr& image);
    // The square cut at the top left corner.
    static ImagePtr cropLeftImageToLogo(const ImagePtr& image);
    // A square thumbnail around the faces that the face detector finds.
    static ImagePtr cropLogoByHead(const ImagePtr& image);
    // The cut cropLogoByHead takes from a bitmap of `width` by `height` pixels for these face bounds
    // (at least one; origin at the bottom left). The result's origin is at the top left.
    static Rect headCropRect(double width, double height, const std::vector<Rect>& faces);

    // The video's first frame, or null.
    static ImagePtr getVideoImage(const std::filesystem::path& videoFile);
    // The picture redrawn upright at its point size, scale 1; the same picture when already upright.
    static ImagePtr fixOrientation(const ImagePtr& image);

    // The largest size (pixels) worth decoding a bitmap at on this screen, aspect kept; zero for an
    // empty bitmap.
    static Size maxSizeOfImageForShowing(const Image* bitmap);
    static Size maxSizeOfImageForShowing(double pixelWidth, double pixelHeight);

    // A remote picture's size from a few header bytes, else from a download capped at
    // maxDownloadBytes; zero size when neither works. These block the calling thread: on the main
    // loop's thread they refuse and give zero size without sending anything.
    static Size getImageSizeWithURL(const std::string& url);
    static Size getPNGImageSizeWithRequest(ImageUtilsRequest& request);
    static Size getGIFImageSizeWithRequest(ImageUtilsRequest& request);
    static Size getJPGImageSizeWithRequest(ImageUtilsRequest& request);
    static constexpr std::size_t maxDownloadBytes = 32 * 1024 * 1024;

private:
    static ImagePtr drawn(const Image& image, Size canvas, const Rect& target);
    static ImagePtr bitmapCut(const Image& image, const Rect& pixels);
    static bool refuseOnMainLoop(const char* operation);
    static Size downloadedSize(const std::string& url);
};

}
