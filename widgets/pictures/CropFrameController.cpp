/*
 * Builds the crop screen, fits the picture into the scroll area and turns drags on the frame into
 * a cut of the picture. The four line views are the record of where the frame is: lx, rx, ty and
 * by read their centres, and the corner handles, dots, border and dim panels are laid out again
 * from them after a drag step. Picture and frame are both inside m_drawView, the view that zooms,
 * so frame positions stay in that view's unzoomed points. Touches on a handle hold back scrolling
 * and zooming, and Done cuts the picture from the line positions.
 */
#include "widgets/pictures/CropFrameController.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/media/ImageContext.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "widgets/pictures/PictureCut.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

constexpr double lineThickness = 30;
constexpr double navigationBarBottom = 64;
constexpr double pointSide = 12;
constexpr double markThickness = 3;
constexpr const char* reenableKey = "allowScrollingAndZooming";

// The L-shaped mark of a corner handle (1 top left, 2 top right, 3 bottom left, 4 bottom right).
std::shared_ptr<Image> cornerMark(int corner)
{
    ImageContext context({ lineThickness, lineThickness }, false, Screen::main().scale());
    // Both bars start or end at the middle of the 30 point square, which configureLinesAndCorners
    // puts on the frame's corner, so they run along the frame's edges. Corner 1 gets x = 15 and y
    // = 15, bars going right and down from the middle; corner 4 gets 0 and 0, bars going left and
    // up.
    double half = lineThickness / 2, x = corner % 2 ? half : 0, y = corner <= 2 ? half : 0;
    context.fillRect({ x, half - markThickness / 2, half, markThickness }, Color::whiteColor());
    context.fillRect({ half - markThickness / 2, y, markThickness, half }, Color::whiteColor());
    return context.image();
}

std::shared_ptr<View> makePanel()
{
    auto panel = std::make_shared<View>();
    panel->setBackgroundColor(Color::rgb(0, 0, 0, 0.5));
    panel->setUserInteractionEnabled(false);
    return panel;
}

std::shared_ptr<ImageView> makePoint()
{
    auto point = std::make_shared<ImageView>(Rect { 0, 0, pointSide, pointSide });
    point->setBackgroundColor(Color::whiteColor());
    point->layer()->setCornerRadius(pointSide / 2);
    point->setUserInteractionEnabled(false);
    return point;
}

bool isDragging(GestureState state) { return state == GestureState::Began || state == GestureState::Changed; }

}

std::shared_ptr<CropFrameController> CropFrameController::create(std::shared_ptr<Image> image)
{
    auto controller = std::make_shared<CropFrameController>();
    // Loads the view hierarchy now, because setImage works on the scroll, draw and image views
    // that loadView creates.
    controller->view();
    controller->setImage(std::move(image));
    return controller;
}

void CropFrameController::loadView()
{
    Rect screen = Screen::main().bounds();
    auto root = std::make_shared<View>(screen);
    root->setBackgroundColor(Color::black());
    Rect area { 0, navigationBarBottom, screen.width(), screen.height() - navigationBarBottom };
    m_scrollView = PanZoomView::create(area);
    m_drawView = std::make_shared<View>(Rect { { 0, 0 }, area.size });
    m_imageView = std::make_shared<ImageView>(Rect { { 0, 0 }, area.size });
    m_drawView->addSubview(m_imageView);

    m_bgLeft = makePanel();
    m_bgRight = makePanel();
    m_bgTop = makePanel();
    m_bgBottom = makePanel();
    m_cropView = std::make_shared<View>();
    m_cropView->layer()->setBorderWidth(1);
    m_cropView->layer()->setBorderColor(Color::whiteColor());
    m_cropView->setUserInteractionEnabled(false);
    // The 30 point thickness set here is kept by the later layouts, which read it back from the
    // frames. It is the touch strip of a line; the thin visible border belongs to m_cropView.
    m_lineTop = std::make_shared<View>(Rect { 0, 0, area.width(), lineThickness });
    m_lineBottom = std::make_shared<View>(Rect { 0, area.height() - lineThickness, area.width(), lineThickness });
    m_lineLeft = std::make_shared<View>(Rect { 0, 0, lineThickness, area.height() });
    m_lineRight = std::make_shared<View>(Rect { area.width() - lineThickness, 0, lineThickness, area.height() });
    m_pointLeft = makePoint();
    m_pointRight = makePoint();
    m_pointTop = makePoint();
    m_pointBottom = makePoint();
    for (int corner = 1; corner <= 4; ++corner)
        m_arrows[std::size_t(corner - 1)] = std::make_shared<ImageView>(cornerMark(corner));

    for (auto& view : std::vector<std::shared_ptr<View>> { m_bgLeft, m_bgRight, m_bgTop, m_bgBottom, m_cropView, m_lineTop,
             m_lineBottom, m_lineLeft, m_lineRight, m_pointLeft, m_pointRight, m_pointTop, m_pointBottom })
        m_drawView->addSubview(view);
    // The corner handles go in last, so they lie over the ends of the lines they share a place
    // with.
    for (auto& arrow : m_arrows) {
        arrow->setFrame({ 0, 0, lineThickness, lineThickness });
        m_drawView->addSubview(arrow);
    }
    m_scrollView->addSubview(m_drawView);
    root->addSubview(m_scrollView);
    setView(root);
}

void CropFrameController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_scrollView->setDelegate(std::static_pointer_cast<CropFrameController>(shared_from_this()));
    m_scrollView->setMinimumZoomScale(1);
    m_scrollView->setMaximumZoomScale(maximumZoom);
    for (View* line : lines())
        addPanGesture(*line, &CropFrameController::lineMoved);
    for (View* corner : corners())
        addPanGesture(*corner, &CropFrameController::cornerViewMoved);
}

void CropFrameController::addPanGesture(View& view, void (CropFrameController::*action)(GestureRecognizer&))
{
    auto pan = std::make_shared<PanGestureRecognizer>();
    pan->addTarget(this, action);
    pan->setDelegate(std::static_pointer_cast<CropFrameController>(shared_from_this()));
    view.addGestureRecognizer(pan);
}

void CropFrameController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The bar buttons belong to this controller's navigation item, so a strong pointer in their
    // closures would keep the controller alive through itself.
    std::weak_ptr<CropFrameController> weakSelf = std::static_pointer_cast<CropFrameController>(shared_from_this());
    navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Done, [weakSelf](BarButtonItem&) {
        if (auto self = weakSelf.lock())
            self->saveTapped();
    }));
    navigationItem().setLeftBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel, [weakSelf](BarButtonItem&) {
        if (auto self = weakSelf.lock())
            self->cancelTapped();
    }));
    setTitle("裁剪");
}

std::vector<View*> CropFrameController::lines() const
{
    return { m_lineLeft.get(), m_lineRight.get(), m_lineTop.get(), m_lineBottom.get() };
}

std::vector<View*> CropFrameController::corners() const
{
    return { m_arrows[0].get(), m_arrows[1].get(), m_arrows[2].get(), m_arrows[3].get() };
}

// Shrinks the scroll view to the picture's fitted size and gives the image, draw view and content
// the same size, so at zoom 1 a point in the scroll view is a point on the picture. A null or
// empty picture still reaches the image view, but the layout stays as it was, which also avoids
// dividing by a zero size.
void CropFrameController::setImage(std::shared_ptr<Image> image)
{
    m_imageView->setImage(image);
    if (!image || image->size().isEmpty())
        return;
    Point center = m_scrollView->center();
    Size picture = image->size();
    Rect area = m_scrollView->frame();
    Rect shown = m_imageView->frame();
    // The smaller ratio decides which side fills the area. In an area of 375 by 603, a 1500 by
    // 1000 picture gives 0.25 against 0.603, so the width is filled and the height becomes 1000 *
    // 375 / 1500 = 250.
    Size fitted = area.width() / picture.width < area.height() / picture.height
        ? Size { shown.width(), picture.height * shown.width() / picture.width }
        : Size { picture.width * shown.height() / picture.height, shown.height() };
    m_scrollView->setBounds({ 0, 0, fitted.width, fitted.height });
    // The centre saved before the resize goes back in, so the smaller scroll view stays in the
    // middle of the area below the navigation bar.
    m_scrollView->setCenter(center);
    m_imageView->setFrame({ { 0, 0 }, fitted });
    m_drawView->setFrame({ { 0, 0 }, fitted });
    m_scrollView->setContentSize(fitted);
    m_scrollView->setAlwaysBounceVertical(false);
    m_startInset = { 15, 15, 15, 15 };
    configureInitialLinesAndCorners();
}

// Places the lines by their centres: an inset is the distance from the picture's edge to a line's
// middle, hence the half thickness t taken off. For a 375 by 250 picture with insets of 15, the
// top line starts at y = 0 with its centre at 15, and the right line starts at 345 with its centre
// at 360.
void CropFrameController::configureInitialLinesAndCorners()
{
    const EdgeInsets& inset = m_startInset;
    Size size = m_imageView->frame().size;
    double t = std::trunc(m_lineTop->frame().height() / 2);
    double across = size.width - inset.left - inset.right, down = size.height - inset.top - inset.bottom;
    m_lineTop->setFrame({ inset.left, inset.top - t, across, m_lineTop->frame().height() });
    m_lineBottom->setFrame({ inset.left, size.height - inset.bottom - t, across, m_lineBottom->frame().height() });
    m_lineLeft->setFrame({ inset.left - t, inset.top, m_lineLeft->frame().width(), down });
    // The right line's x takes off the left inset, not t.
    m_lineRight->setFrame({ size.width - inset.right - inset.left, inset.top, m_lineRight->frame().width(), down });
    configureLinesAndCorners();
}

// Derives the rest of the frame from the four centres. The first loop changes just x and width,
// the second just y and height, so neither disturbs the centres that the other steps read. Must
// run after a line has moved, or handles, border and panels stay at the old place.
void CropFrameController::configureLinesAndCorners()
{
    for (View* line : { m_lineTop.get(), m_lineBottom.get() }) {
        Rect f = line->frame();
        line->setFrame({ lx(), f.y(), rx() - lx(), f.height() });
    }
    for (View* line : { m_lineLeft.get(), m_lineRight.get() }) {
        Rect f = line->frame();
        line->setFrame({ f.x(), ty(), f.width(), by() - ty() });
    }
    m_arrows[0]->setCenter({ lx(), ty() });
    m_arrows[1]->setCenter({ rx(), ty() });
    m_arrows[2]->setCenter({ lx(), by() });
    m_arrows[3]->setCenter({ rx(), by() });
    m_cropView->setFrame({ m_arrows[0]->center(), Size { m_lineTop->frame().width(), m_lineRight->frame().height() } });
    m_pointLeft->setCenter(m_lineLeft->center());
    m_pointBottom->setCenter(m_lineBottom->center());
    m_pointTop->setCenter(m_lineTop->center());
    m_pointRight->setCenter(m_lineRight->center());
    Size size = m_imageView->frame().size;
    // The side panels take the full height and the top and bottom ones fit between them, so no two
    // overlap and the half transparent black is nowhere doubled.
    m_bgLeft->setFrame({ 0, 0, lx(), size.height });
    m_bgRight->setFrame({ rx(), 0, size.width - rx(), size.height });
    m_bgTop->setFrame({ lx(), 0, rx() - lx(), ty() });
    m_bgBottom->setFrame({ lx(), by(), rx() - lx(), size.height - by() });
}

Rect CropFrameController::visibleRect() const
{
    return { lx(), ty(), rx() - lx(), by() - ty() };
}

// Cuts from the unzoomed frame, so zooming and scrolling do not change the result. Gives null
// without a picture or when the scroll view has no width.
std::shared_ptr<Image> CropFrameController::cropImage() const
{
    auto picture = m_imageView->image();
    if (!picture || m_scrollView->frame().width() <= 0)
        return nullptr;
    // The scroll view is as wide as the fitted picture, so one factor serves both directions. A
    // picture 1500 wide at scale 1, shown 375 wide, has 4 pixels per point: a frame at x = 15 and
    // 345 wide is cut from pixel 60, 1380 wide.
    double toPicture = picture->size().width / m_scrollView->frame().width();
    Rect rect = visibleRect();
    double pixels = toPicture * picture->scale();
    return PictureCut::cut(*picture, { rect.x() * pixels, rect.y() * pixels, rect.width() * pixels, rect.height() * pixels });
}

// Switches the first recognizer of a view, which is the pan that addPanGesture attached if nothing
// was added before it. Views without a recognizer, as before viewDidLoad, are skipped.
void CropFrameController::setFirstGesturesEnabled(const std::vector<View*>& views, bool enabled)
{
    for (View* view : views)
        if (!view->gestureRecognizers().empty())
            view->gestureRecognizers().front()->setEnabled(enabled);
}

void CropFrameController::setLineGesturesEnabled(bool enabled) { setFirstGesturesEnabled(lines(), enabled); }

void CropFrameController::setCornerGesturesEnabled(bool enabled) { setFirstGesturesEnabled(corners(), enabled); }

bool CropFrameController::shouldReceiveTouch(GestureRecognizer& gesture, const Touch&)
{
    if (!dynamic_cast<PanGestureRecognizer*>(&gesture))
        return true;
    // Scrolling stops at the touch, before the pan has begun, so the scroll view does not take the
    // drag for itself. The delayed call gives it back after a touch that never becomes a drag.
    m_scrollView->setScrollEnabled(false);
    std::shared_ptr<ViewController> self = shared_from_this();
    // Drops the pending call of an earlier touch, so the delay counts from the latest one.
    DelayedPerform::cancelPreviousPerformRequests(self.get(), reenableKey);
    std::weak_ptr<CropFrameController> weakSelf = std::static_pointer_cast<CropFrameController>(self);
    DelayedPerform::performAfterDelay(self, reenableKey, seconds(reenableDelay), [weakSelf] {
        if (auto self = weakSelf.lock())
            self->allowScrollingAndZooming();
    });
    return true;
}

void CropFrameController::allowScrollingAndZooming() { m_scrollView->setScrollEnabled(true); }

bool CropFrameController::beginDragStep(GestureRecognizer& gesture)
{
    if (isDragging(m_scrollView->panGestureRecognizer()->state()))
        return false;
    // Repeated on each step, because the delayed call may switch scrolling on in the middle of a
    // longer drag. The end of the drag switches it on for good.
    m_scrollView->setScrollEnabled(gesture.state() == GestureState::Ended);
    // The translation is counted from the start of the drag, so moveLine needs the origin as it
    // was then, not the current one.
    if (gesture.state() == GestureState::Began)
        m_panGestureStartPoint = gesture.view()->frame().origin;
    return true;
}

void CropFrameController::lineMoved(GestureRecognizer& gesture)
{
    if (!beginDragStep(gesture))
        return;
    auto& pan = static_cast<PanGestureRecognizer&>(gesture);
    moveLine(*gesture.view(), pan.translationInView(m_drawView.get()));
    configureLinesAndCorners();
}

void CropFrameController::cornerViewMoved(GestureRecognizer& gesture)
{
    if (!beginDragStep(gesture))
        return;
    auto& pan = static_cast<PanGestureRecognizer&>(gesture);
    Point translation = pan.translationInView(m_drawView.get());
    // Each corner moves its two lines, in this order.
    const std::array<std::pair<View*, View*>, 4> pairs { { { m_lineLeft.get(), m_lineTop.get() }, { m_lineTop.get(), m_lineRight.get() },
        { m_lineLeft.get(), m_lineBottom.get() }, { m_lineBottom.get(), m_lineRight.get() } } };
    View* dragged = gesture.view().get();
    // A corner handle is as large as a line is thick and is centred on the crossing, so its origin
    // holds the x of its upright line and the y of its level line. That lets the one stored start
    // point serve both moves.
    for (std::size_t i = 0; i < m_arrows.size(); ++i) {
        if (m_arrows[i].get() == dragged) {
            moveLine(*pairs[i].first, translation);
            moveLine(*pairs[i].second, translation);
        }
    }
    configureLinesAndCorners();
}

// Moves a line across its own direction and ignores the other part of the translation. The limits
// let a centre reach the picture's edge but keep opposite lines at least 2t, or 30 points, apart.
// With rx at 360 and t = 15, the left line's x stops at 315, which puts its centre at 330.
void CropFrameController::moveLine(View& line, Point translation)
{
    double t = m_lineLeft->frame().width() / 2;
    Size size = m_imageView->frame().size;
    Rect f = line.frame();
    Point start = m_panGestureStartPoint;
    if (&line == m_lineLeft.get())
        f.origin.x = std::max(-t, std::min(start.x + translation.x, rx() - 3 * t));
    else if (&line == m_lineRight.get())
        f.origin.x = std::min(size.width - t, std::max(start.x + translation.x, lx() + t));
    else if (&line == m_lineTop.get())
        f.origin.y = std::max(-t, std::min(start.y + translation.y, by() - 3 * t));
    else if (&line == m_lineBottom.get())
        f.origin.y = std::min(size.height - t, std::max(start.y + translation.y, ty() + t));
    line.setFrame(f);
}

// Returning null while scrolling is off also blocks pinching during a drag.
std::shared_ptr<View> CropFrameController::viewForZoomingInScrollView(PanZoomView&)
{
    return m_scrollView->isScrollEnabled() ? m_drawView : nullptr;
}

void CropFrameController::scrollViewDidEndZooming(PanZoomView& scrollView, View*, double scale)
{
    // The scale is nudged and put straight back without animation, so it ends where the pinch left
    // it: 2, then 2.01, then 2.
    scrollView.setZoomScale(scale + 0.01, false);
    scrollView.setZoomScale(scale, false);
}

void CropFrameController::saveTapped()
{
    // A delegate that is gone is skipped and the screen still closes. The picture passed on is
    // null when cropImage had nothing to cut.
    if (auto d = delegate())
        d->cropImageViewControllerDidFinished(cropImage());
    dismissViewController(true);
}

void CropFrameController::cancelTapped() { dismissViewController(true); }

}
