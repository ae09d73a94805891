// CropFrameController: the crop screen ("裁剪"). A picture fitted to the scroll area carries a
// rectangular frame of four lines that are dragged one at a time, four corner handles that move two
// lines at once, a handle in the middle of each line and four dim panels outside the frame. The
// picture zooms up to five times while no line is dragged; Done hands the part inside the frame to
// the delegate, Cancel closes without a result.
//
//     auto crop = CropFrameController::create(photo);
//     crop->setDelegate(popup);
//     presenter->presentViewController(std::make_shared<NavigationController>(crop), true);
#pragma once

#include "platform/media/Image.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "widgets/pictures/PanZoomView.h"

#include <array>
#include <memory>

namespace vorlo {

struct CropFrameViewDelegate {
    virtual ~CropFrameViewDelegate() = default;
    // Optional: the cut picture.
    virtual void cropImageViewControllerDidFinished(std::shared_ptr<Image> /*image*/) { }
};

class CropFrameController : public ViewController, public PanZoomViewDelegate, public GestureRecognizerDelegate {
public:
    // Scrolling and zooming come back this long after a touch on a line or corner.
    static constexpr double reenableDelay = 0.2;
    static constexpr double maximumZoom = 5;

    // initWithImage: the screen with its view loaded and the picture set.
    static std::shared_ptr<CropFrameController> create(std::shared_ptr<Image> image);
    CropFrameController() = default;

    void setImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> cropImage() const;
    Rect visibleRect() const;

    void setLineGesturesEnabled(bool enabled);
    void setCornerGesturesEnabled(bool enabled);

    const EdgeInsets& startInset() const { return m_startInset; }
    void setStartInset(const EdgeInsets& inset) { m_startInset = inset; }
    std::shared_ptr<CropFrameViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CropFrameViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<PanZoomView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<View>& drawView() const { return m_drawView; }

    // The layout's frame views (null until the view has loaded).
    const std::shared_ptr<View>& lineLeft() const { return m_lineLeft; }
    const std::shared_ptr<View>& lineRight() const { return m_lineRight; }
    const std::shared_ptr<View>& lineTop() const { return m_lineTop; }
    const std::shared_ptr<View>& lineBottom() const { return m_lineBottom; }
    // Corner handles: 1 top left, 2 top right, 3 bottom left, 4 bottom right.
    const std::shared_ptr<ImageView>& arrow(int corner) const { return m_arrows.at(std::size_t(corner - 1)); }
    const std::shared_ptr<ImageView>& pointLeft() const { return m_pointLeft; }
    const std::shared_ptr<ImageView>& pointRight() const { return m_pointRight; }
    const std::shared_ptr<ImageView>& pointTop() const { return m_pointTop; }
    const std::shared_ptr<ImageView>& pointBottom() const { return m_pointBottom; }
    const std::shared_ptr<View>& cropView() const { return m_cropView; }
    const std::shared_ptr<View>& bgLeft() const { return m_bgLeft; }
    const std::shared_ptr<View>& bgRight() const { return m_bgRight; }
    const std::shared_ptr<View>& bgTop() const { return m_bgTop; }
    const std::shared_ptr<View>& bgBottom() const { return m_bgBottom; }

    // Actions.
    void saveTapped();
    void cancelTapped();
    void lineMoved(GestureRecognizer& gesture);
    void cornerViewMoved(GestureRecognizer& gesture);
    void allowScrollingAndZooming();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<View> viewForZoomingInScrollView(PanZoomView&) override;
    void scrollViewDidEndZooming(PanZoomView& scrollView, View* view, double scale) override;

    bool shouldReceiveTouch(GestureRecognizer& gesture, const Touch& touch) override;

private:
    void configureInitialLinesAndCorners();
    void configureLinesAndCorners();
    void moveLine(View& line, Point translation);
    // Shared steps of a line or corner drag; false when the drag is ignored.
    bool beginDragStep(GestureRecognizer& gesture);
    void addPanGesture(View& view, void (CropFrameController::*action)(GestureRecognizer&));
    void setFirstGesturesEnabled(const std::vector<View*>& views, bool enabled);
    std::vector<View*> lines() const;
    std::vector<View*> corners() const;
    double lx() const { return m_lineLeft->center().x; }
    double rx() const { return m_lineRight->center().x; }
    double ty() const { return m_lineTop->center().y; }
    double by() const { return m_lineBottom->center().y; }

    EdgeInsets m_startInset;
    std::weak_ptr<CropFrameViewDelegate> m_delegate;
    Point m_panGestureStartPoint;

    std::shared_ptr<PanZoomView> m_scrollView;
    std::shared_ptr<View> m_drawView;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<View> m_lineLeft;
    std::shared_ptr<View> m_lineRight;
    std::shared_ptr<View> m_lineTop;
    std::shared_ptr<View> m_lineBottom;
    std::array<std::shared_ptr<ImageView>, 4> m_arrows;
    std::shared_ptr<ImageView> m_pointLeft;
    std::shared_ptr<ImageView> m_pointRight;
    std::shared_ptr<ImageView> m_pointTop;
    std::shared_ptr<ImageView> m_pointBottom;
    std::shared_ptr<View> m_cropView;
    std::shared_ptr<View> m_bgLeft;
    std::shared_ptr<View> m_bgRight;
    std::shared_ptr<View> m_bgTop;
    std::shared_ptr<View> m_bgBottom;
};

}
