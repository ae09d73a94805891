/*
 * Shows a picture in a scroll view under a fixed band and cuts out what lies inside the band. The
 * setters store the source, loadView builds the views, and viewDidLoad either lays out a given
 * picture at once or downloads it first; both ways end in initView. The layout leaves room above
 * and below the picture so that its top and bottom edges can be scrolled to the band's edges, and
 * zooming recomputes that room. Because picture and band start at the same height, clipImage can
 * turn the scroll offset directly into a place on the picture.
 */
#include "widgets/pictures/ImageClips.h"

#include "core/StringUtil.h"
#include "core/media/CappedDecode.h"
#include "core/media/ImageUtils.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "widgets/pictures/PictureCut.h"

namespace vorlo {

namespace {

constexpr Color shadeColor = Color::rgb(0, 0, 0, 0.5);

std::shared_ptr<Label> makeShade(const Color& color)
{
    auto label = std::make_shared<Label>();
    label->setBackgroundColor(color);
    label->setUserInteractionEnabled(false);
    return label;
}

std::shared_ptr<Button> makeBarButton(const std::string& title, const Rect& frame)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    return button;
}

}

ImageClips::ImageClips() = default;

// Call it before the view loads, since viewDidLoad reads the source once. A picture takes
// precedence over a path: the other overload leaves m_imgIn as it is.
void ImageClips::setReturnBlock(ReturnBlock block, std::shared_ptr<Image> image, float control)
{
    m_returnImg = std::move(block);
    m_imgIn = std::move(image);
    m_clipControl = control;
}

void ImageClips::setReturnBlock(ReturnBlock block, const std::string& imagePath, float control)
{
    m_returnImg = std::move(block);
    m_clipControl = control;
    m_imgUrl = imagePath;
}

void ImageClips::loadView()
{
    Rect screen = Screen::main().bounds();
    auto root = std::make_shared<View>(screen);
    root->setBackgroundColor(Color::black());

    m_scroll = PanZoomView::create(screen);
    m_img = std::make_shared<ImageView>();
    m_scroll->addSubview(m_img);
    root->addSubview(m_scroll);

    m_lblTopShow = makeShade(shadeColor);
    m_lblMidShow = makeShade(Color::clear());
    m_lblBottomShow = makeShade(shadeColor);
    m_imgClip = std::make_shared<ImageView>();
    m_imgClip->setUserInteractionEnabled(false);
    // The overlays are added after the scroll view to lie above it, and they take no touches, so
    // pans and pinches reach the picture below.
    for (auto& overlay : { std::shared_ptr<View>(m_lblTopShow), std::shared_ptr<View>(m_lblMidShow),
             std::shared_ptr<View>(m_lblBottomShow), std::shared_ptr<View>(m_imgClip) })
        root->addSubview(overlay);

    buildBottomBar(*root, screen.width(), screen.height());
    m_loadingView = makeLoadingView();
    setView(root);
}

void ImageClips::buildBottomBar(View& root, double width, double height)
{
    auto bar = std::make_shared<View>(Rect { 0, height - bottomBarHeight, width, bottomBarHeight });
    bar->setBackgroundColor(Color::black());
    m_cancelButton = makeBarButton("取消", { 0, 0, 80, bottomBarHeight });
    m_cancelButton->addTarget(this, &ImageClips::closeView, ControlEvent::TouchUpInside);
    m_selectButton = makeBarButton("选取", { width - 80, 0, 80, bottomBarHeight });
    m_selectButton->addTarget(this, &ImageClips::clipImage, ControlEvent::TouchUpInside);
    bar->addSubview(m_cancelButton);
    bar->addSubview(m_selectButton);
    root.addSubview(bar);
}

std::shared_ptr<View> ImageClips::makeLoadingView() const
{
    auto box = std::make_shared<View>(Rect { 0, 0, 120, 50 });
    box->setBackgroundColor(Color::rgb(0, 0, 0, 0.7));
    box->layer()->setCornerRadius(6);
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::White);
    spinner->setCenter({ 25, 25 });
    spinner->startAnimating();
    box->addSubview(spinner);
    auto label = std::make_shared<Label>(Rect { 45, 0, 75, 50 });
    label->setText("加载中...");
    label->setTextColor(Color::whiteColor());
    box->addSubview(label);
    return box;
}

// With neither picture nor path nothing is laid out, and the select button then answers with the
// alert in clipImage.
void ImageClips::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (m_imgIn) {
        m_img->setImage(m_imgIn);
        initView();
    } else if (StringUtil::checkIfNotNull(m_imgUrl)) {
        // Hidden until initView has a usable picture, so nothing can be selected during the
        // download or after it failed.
        m_selectButton->setHidden(true);
        Size screen = Screen::main().size();
        m_loadingView->setFrame({ screen.width / 2 - 60, screen.height / 2 - 25, 120, 50 });
        view()->addSubview(m_loadingView);
        startDownload();
    }
}

void ImageClips::startDownload()
{
    // Kept as a member so that the client outlives this method. The callback holds the screen
    // weakly and drops an answer that comes after the screen is gone.
    m_downloads = std::make_unique<HttpClient>();
    std::weak_ptr<ImageClips> weakSelf = std::static_pointer_cast<ImageClips>(shared_from_this());
    HttpRequest request(HttpMethod::Get, UserInfo::getImgUrl(Json(m_imgUrl)));
    request.setAnswerKind(HttpAnswerKind::Picture);
    m_downloads->send(std::move(request), [weakSelf](const HttpResponse& answer) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        std::shared_ptr<Image> image;
        if (answer.error() == HttpError::None && answer.status() >= 200 && answer.status() < 300) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(answer.body().data());
            image = CappedDecode::decodedImageWithData({ bytes, answer.body().size() });
        }
        // Failures take the same path with a null picture, so that initView removes the loading
        // box and shows the message.
        self->pictureArrived(std::move(image));
    });
}

void ImageClips::pictureArrived(std::shared_ptr<Image> image)
{
    m_img->setImage(image);
    m_imgIn = std::move(image);
    initView();
}

// Reads the picture's size without a check and divides by its width, so callers first rule out a
// null or empty picture.
float ImageClips::filledHeight(float screenWidth) const
{
    Size picture = m_img->image()->size();
    return float(picture.height * screenWidth / picture.width);
}

// Lays out picture, shades and band for the screen. On 375 by 667 the band is 262.5 high, the area
// above the bar 607, and each shade (607 - 262.5) / 2 = 172.25.
void ImageClips::initView()
{
    m_loadingView->removeFromSuperview();
    if (m_clipControl == 0)
        m_clipControl = 1;
    float w = float(Screen::main().size().width), h = float(Screen::main().size().height);
    m_midsize = { w, w * bandAspect };
    float band = float(m_midsize.height);
    auto picture = m_img->image();
    if (!picture || picture->size().isEmpty()) {
        ToastChannel::show("图片加载失败");
        return;
    }
    float filled = filledHeight(w);

    m_scroll->setMinimumZoomScale(1);
    m_scroll->setMaximumZoomScale(3);
    m_scroll->setBouncesZoom(true);
    m_scroll->setUserInteractionEnabled(true);
    m_scroll->setDelegate(std::static_pointer_cast<ImageClips>(shared_from_this()));
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setContentMode(ContentMode::Center);
    m_scroll->setScrollEnabled(true);

    float area = h - float(bottomBarHeight);
    float shade = (area - band) / 2;
    m_img->setFrame({ 0, shade, w, filled });
    // The extra height makes the largest offset equal to filled - band. A 1000 by 2000 picture is
    // 750 high here, so the content is 1094.5 and the offset ends at 487.5, where the picture's
    // bottom meets the band's bottom; at 0 the tops meet.
    m_scroll->setContentSize({ w, filled + area - band });
    m_scroll->setFrame({ 0, 0, w, area });
    // The picture may be drawn past the scroll view's lower edge; the black bar, added later,
    // covers it there.
    m_scroll->setClipsToBounds(false);

    m_lblTopShow->setFrame({ 0, 0, w, shade });
    m_lblMidShow->setFrame({ 0, shade, w, band });
    m_lblMidShow->layer()->setBorderWidth(1);
    m_lblMidShow->layer()->setBorderColor(Color::whiteColor().withAlpha(0.6));
    m_lblBottomShow->setFrame({ 0, area - shade, w, shade });
    m_imgClip->setFrame(m_lblMidShow->frame());

    // Starts with the picture's middle in the band's middle, 243.75 in the example above. For a
    // picture lower than the band the value is negative.
    m_scroll->setContentOffset({ 0, (filled - band) / 2 }, false);
    m_imgClip->setHidden(bool(m_returnImg));
    m_selectButton->setHidden(false);
}

void ImageClips::scrollViewDidEndZooming(PanZoomView& scrollView, View*, double)
{
    auto picture = m_img->image();
    if (!picture || picture->size().isEmpty())
        return;
    float w = float(Screen::main().size().width), h = float(Screen::main().size().height);
    float filled = filledHeight(w);
    // The same slack as area - band in initView; the two must stay equal or the scroll range jumps
    // after a zoom.
    float below = h - float(bottomBarHeight) - float(m_midsize.height);
    if (scrollView.zoomScale() == 1) {
        scrollView.setContentSize({ w, filled + below });
        return;
    }
    double width = scrollView.contentSize().width;
    // The slack is not scaled with the picture. At zoom 2 the width is 750, so the height is 2 *
    // 750 + 344.5 = 1844.5 and the largest offset 1237.5, the zoomed height less the band.
    scrollView.setContentSize({ width, width / w * filled + below });
}

void ImageClips::clipImage()
{
    auto picture = m_img ? m_img->image() : nullptr;
    if (!picture) {
        std::make_shared<AlertView>("提示", "原图不存在", std::weak_ptr<AlertViewDelegate> {}, "确定")->show();
        return;
    }
    // Screen points per picture point, zoom included, as the frame grows with it. A 1000 wide
    // picture shown 375 wide gives 0.375, so an offset of 243.75 is picture row 650 and the band
    // covers 700 rows.
    float zoom = float(m_img->frame().width() / picture->size().width);
    // The band is measured on the picture as displayed, so the cut needs a bitmap whose rows run
    // the same way.
    auto upright = fixOrientation(picture);
    Point offset = m_scroll->contentOffset();
    // The band in picture points; the upright bitmap may carry more pixels per point.
    double pixels = upright->scale();
    Rect band { offset.x / zoom * pixels, offset.y / zoom * pixels, m_midsize.width / zoom * pixels,
        m_midsize.height / zoom * pixels };
    auto cut = PictureCut::cut(*upright, band);
    if (auto d = delegate())
        d->imageCropper(*this, cut);
}

// Leaves the screen open; closing it is up to the delegate, and without one nothing happens.
void ImageClips::closeView()
{
    if (auto d = delegate())
        d->imageCropperDidCancel(*this);
}

std::shared_ptr<Image> ImageClips::fixOrientation(const std::shared_ptr<Image>& image) const
{
    return ImageUtils::fixOrientation(image);
}

}
