/*
 * Scales, crops and straightens pictures for upload, logos and display. The scaling methods work
 * out a target size and draw through one shared helper, while the logo crops copy a pixel
 * rectangle and shrink it if it is large. Cropping by faces uses a detector that is plugged in at
 * run time and falls back to the centre when there is none or it finds nothing. The detector and
 * the video still maker are the shared state here, kept behind one mutex.
 */
#include "core/media/ImageUtils.h"

#include "core/media/ImageUtilsScreen.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/media/ImageContext.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace vorlo {

namespace {

struct Seams {
    std::mutex mutex;
    ImageUtils::FaceDetector faceDetector;
    ImageUtils::VideoStillMaker videoStillMaker;
};

// Created at the first call, so the setters can be used during start-up whatever the order in
// which other static objects are built.
Seams& seams()
{
    static Seams instance;
    return instance;
}

// A rect as the platform prints one: "{{x, y}, {w, h}}".
std::string rectText(const Rect& r)
{
    return "{{" + toText(r.x()) + ", " + toText(r.y()) + "}, {" + toText(r.width()) + ", " + toText(r.height()) + "}}";
}

Rect unionOf(const std::vector<Rect>& rects)
{
    // The list must not be empty, since front() of an empty vector is undefined; both callers test
    // for that first.
    double x0 = rects.front().minX(), y0 = rects.front().minY(), x1 = rects.front().maxX(), y1 = rects.front().maxY();
    for (const Rect& r : rects) {
        x0 = std::min(x0, r.minX()), y0 = std::min(y0, r.minY());
        x1 = std::max(x1, r.maxX()), y1 = std::max(y1, r.maxY());
    }
    return { x0, y0, x1 - x0, y1 - y0 };
}

// One axis of the face-centred square: centred on `centre` where the picture allows, else against
// the far edge, else against the near one.
double squareStart(double centre, double extent, double side)
{
    double half = side / 2;
    // With an extent of 100 and a side of 60, a centre at 50 gives 20. A centre at 80 is too close
    // to the far edge and gives 40, and one at 20 gives 0.
    if (centre >= half && extent - centre >= half)
        return centre - half;
    if (extent - centre < half && centre >= half)
        return extent - side;
    return 0;
}

// The platform's integral rect: origin floored, far edges ceiled.
Rect integral(const Rect& r)
{
    // Grows the rect to whole pixels: one from 0.5 to 10.5 becomes 0 to 11, so no partly covered
    // pixel is lost.
    double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    return { x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0 };
}

}

void ImageUtils::setFaceDetector(FaceDetector detector)
{
    std::lock_guard lock(seams().mutex);
    seams().faceDetector = std::move(detector);
}

void ImageUtils::setVideoStillMaker(VideoStillMaker maker)
{
    std::lock_guard lock(seams().mutex);
    seams().videoStillMaker = std::move(maker);
}

bool ImageUtils::hasVideoStillMaker()
{
    std::lock_guard lock(seams().mutex);
    return static_cast<bool>(seams().videoStillMaker);
}

Size ImageUtils::photoUploadSizeLimit()
{
    return ImageUtilsScreen::isWide() ? Size { 240, 320 } : Size { 360, 480 };
}

double ImageUtils::logoSide() { return ImageUtilsScreen::isWide() ? 90 : 135; }

ImageUtils::ImagePtr ImageUtils::drawn(const Image& image, Size canvas, const Rect& target)
{
    ImageContext context(canvas, false, ImageUtilsScreen::scale());
    context.drawImage(image, target);
    return context.image();
}

ImageUtils::ImagePtr ImageUtils::scaleImage(const ImagePtr& image, Size toScale)
{
    if (!image)
        return nullptr;
    return drawn(*image, toScale, { 0, 0, toScale.width, toScale.height });
}

ImageUtils::ImagePtr ImageUtils::scaleImage(const ImagePtr& image)
{
    if (!image)
        return nullptr;
    Size limit = photoUploadSizeLimit();
    Size s = image->size();
    // Pictures are only ever made smaller; one that already fits is returned as the same object,
    // not as a copy.
    if (s.width <= limit.width && s.height <= limit.height)
        return image;
    // The bound's ratio is taken in single precision.
    float ratio = float(limit.width) / float(limit.height);
    // The side that exceeds its bound more decides. With a limit of 360 by 480, a picture of 1000
    // by 500 has the ratio 2 against 0.75, so it becomes 360 by 180.
    Size target = s.width / s.height > ratio ? Size { limit.width, s.height * limit.width / s.width }
                                             : Size { s.width * limit.height / s.height, limit.height };
    return scaleImage(image, target);
}

ImageUtils::ImagePtr ImageUtils::scaleImage(const ImagePtr& image, double maxWidth, double maxHeight)
{
    if (!image)
        return nullptr;
    Size s = image->size();
    if (s.width <= maxWidth && s.height <= maxHeight)
        return image;
    Size target = s.width / s.height > maxWidth / maxHeight ? Size { maxWidth, s.height * maxWidth / s.width }
                                                           : Size { s.width * maxHeight / s.height, maxHeight };
    // Drawn one point taller than the canvas; the extra point falls off the bottom edge.
    return drawn(*image, target, { 0, 0, target.width, target.height + 1 });
}

ImageUtils::ImagePtr ImageUtils::scaleImageWithMaxWidth(const ImagePtr& image, double maxWidth)
{
    // A null picture comes back as null through the same return as one that is narrow enough.
    if (!image || image->size().width <= maxWidth)
        return image;
    Size s = image->size();
    return scaleImage(image, Size { maxWidth, s.height * maxWidth / s.width });
}

ImageUtils::ImagePtr ImageUtils::scaleImageWithMaxHeight(const ImagePtr& image, double maxHeight)
{
    if (!image || image->size().height <= maxHeight)
        return image;
    Size s = image->size();
    return scaleImage(image, Size { s.width * maxHeight / s.height, maxHeight });
}

ImageUtils::ImagePtr ImageUtils::scaleImageToLogo(const ImagePtr& image)
{
    double side = logoSide();
    return scaleImage(image, Size { side, side });
}

ImageUtils::ImagePtr ImageUtils::bitmapCut(const Image& image, const Rect& pixels)
{
    // Clipped to the bitmap, so the row copy below cannot read outside it; the result may be
    // smaller than the rect asked for.
    Rect cut = integral(pixels).intersection({ 0, 0, double(image.pixelWidth()), double(image.pixelHeight()) });
    SurfacePtr out = makeSurface(int(cut.width()), int(cut.height()));
    if (!out)
        return nullptr;
    cairo_surface_t* source = image.surface().get();
    // Cairo requires a flush before a surface's memory is read directly, and
    // cairo_surface_mark_dirty after it has been written that way.
    cairo_surface_flush(source);
    const std::uint8_t* from = cairo_image_surface_get_data(source);
    std::uint8_t* to = cairo_image_surface_get_data(out.get());
    int fromStride = cairo_image_surface_get_stride(source), toStride = cairo_image_surface_get_stride(out.get());
    for (int row = 0; row < int(cut.height()); ++row) {
        // Rows are copied one by one because the two surfaces can have different strides. A pixel
        // takes 4 bytes, so a cut starting at x = 10 begins 40 bytes into the row.
        const std::uint8_t* line = from + std::size_t(int(cut.y()) + row) * fromStride + std::size_t(cut.x()) * 4;
        std::memcpy(to + std::size_t(row) * toStride, line, std::size_t(cut.width()) * 4);
    }
    cairo_surface_mark_dirty(out.get());
    return Image::withSurface(out, 1);
}

ImageUtils::ImagePtr ImageUtils::cropLogo(const ImagePtr& image, const Rect& toRect)
{
    if (!image)
        return nullptr;
    ImagePtr cut = bitmapCut(*image, toRect);
    // A cut with both sides at 200 pixels or less is returned at its own size: 150 by 150 stays as
    // it is, while 600 by 600 is scaled to the logo side.
    if (cut && (toRect.width() > 200 || toRect.height() > 200))
        return scaleImageToLogo(cut);
    return cut;
}

ImageUtils::ImagePtr ImageUtils::cropCenterImageToLogo(const ImagePtr& image)
{
    if (!image)
        return nullptr;
    double scale = ImageUtilsScreen::scale();
    // Sizes in points are turned into pixels here. On a 2x screen a picture of 400 by 300 points
    // gives 800 by 600, a side of 600, and a cut starting at x = 100.
    double w = image->size().width * scale, h = image->size().height * scale;
    double side = std::min(w, h);
    // The free width and height are divided by the screen scale, which centres the cut on 2x screens.
    return cropLogo(image, { (w - side) / scale, (h - side) / scale, side, side });
}

ImageUtils::ImagePtr ImageUtils::cropLeftImageToLogo(const ImagePtr& image)
{
    if (!image)
        return nullptr;
    double scale = ImageUtilsScreen::scale();
    double side = std::min(image->size().width, image->size().height) * scale;
    return cropLogo(image, { 0, 0, side, side });
}

// Finds the square, as wide as the picture's shorter side, that holds the faces best. An empty
// list gives an empty rect.
Rect ImageUtils::headCropRect(double w, double h, const std::vector<Rect>& faces)
{
    if (faces.empty())
        return {};
    Rect u = unionOf(faces);
    double m = std::min(w, h);
    // Turns a position measured from the bottom edge into one measured from the top: with h =
    // 1000, a union at y = 700 that is 200 high gives 100.
    double t = std::fabs(h - u.y() - u.height());
    if (u.width() == m && u.height() == m)
        return { u.x(), t, m, m };
    // The faces together are longer than the square in one direction, so they cannot be centred;
    // the square starts at their left edge in a landscape picture and at their top edge otherwise.
    if (u.width() > m || u.height() > m)
        return w > h ? Rect { u.x(), 0, m, m } : Rect { 0, t, m, m };
    // For a picture of 1000 by 600 with faces from x = 700 to 900, the centre is 800. Half the
    // side is 300, which does not fit to the right, so the square starts at 400.
    double x = squareStart(u.x() + u.width() / 2, w, m);
    double y = squareStart(t + u.height() / 2, h, m);
    return { x, y, m, m };
}

ImageUtils::ImagePtr ImageUtils::cropLogoByHead(const ImagePtr& image)
{
    if (!image)
        return nullptr;
    double w = image->pixelWidth(), h = image->pixelHeight();
    // A square picture needs no choice of area, so it is scaled without running the detector.
    if (w == h)
        return scaleImageToLogo(image);
    FaceDetector detector;
    {
        std::lock_guard lock(seams().mutex);
        // Copied under the lock and called after it is released, so a slow detector does not block
        // the setters, and one that calls them does not deadlock.
        detector = seams().faceDetector;
    }
    std::vector<Rect> faces = detector ? detector(*image) : std::vector<Rect> {};
    if (faces.empty())
        return cropCenterImageToLogo(image);
    Rect u = unionOf(faces);
    Log::info("ImageUtils", "识别出的头像范围：" + rectText(u));
    Rect cut = headCropRect(w, h, faces);
    double m = std::min(w, h);
    if (!(u.width() == m && u.height() == m))
        Log::info("ImageUtils", "裁剪范围：" + rectText(cut));
    return cropLogo(image, cut);
}

ImageUtils::ImagePtr ImageUtils::getVideoImage(const std::filesystem::path& videoFile)
{
    VideoStillMaker maker;
    {
        std::lock_guard lock(seams().mutex);
        maker = seams().videoStillMaker;
    }
    // The maker runs outside the lock, like the face detector, and without one the result is null.
    return maker ? maker(videoFile) : nullptr;
}

ImageUtils::ImagePtr ImageUtils::fixOrientation(const ImagePtr& image)
{
    if (!image || image->orientation() == ImageOrientation::Up)
        return image;
    // A bitmap of the point size in pixels; the platform's context takes whole pixels.
    int w = int(image->size().width), h = int(image->size().height);
    // The new bitmap has one pixel per point and a scale of 1, so a 2x picture of 300 by 200
    // points loses its extra pixels and ends up at 300 by 200.
    SurfacePtr upright = scaleSurface(image->uprightSurface(), w, h);
    return upright ? Image::withSurface(upright, 1) : nullptr;
}

Size ImageUtils::maxSizeOfImageForShowing(const Image* bitmap)
{
    return bitmap ? maxSizeOfImageForShowing(bitmap->pixelWidth(), bitmap->pixelHeight()) : Size {};
}

Size ImageUtils::maxSizeOfImageForShowing(double w, double h)
{
    if (w <= 0 || h <= 0)
        return {};
    Size screen = ImageUtilsScreen::size();
    // The factor limits the longer side to a multiple of the matching screen side: 2.5 on wide
    // screens, 1.5 on those less than 568 high, and 3 on the others.
    double f = ImageUtilsScreen::isWide() ? 2.5 : screen.height < 568 ? 1.5 : 3.0;
    if (w < h) {
        // On a 375 by 667 screen that is not wide, a 3000 by 4000 picture is capped at a height of
        // 2001 and a width of 1500.75. Fractions are left in, and callers that need whole pixels
        // cut them off.
        double c = std::min(h, f * screen.height);
        return { w / h * c, c };
    }
    // Square pictures come here too and are measured against the screen's width. A 4000 by 3000
    // picture on the same screen becomes 1125 by 843.75.
    double c = std::min(w, f * screen.width);
    return { c, h / w * c };
}

}
