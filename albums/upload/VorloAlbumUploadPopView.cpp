/*
 * Shows a picture with a column of tappable rows over a dimmed backdrop and reports the index of
 * the tapped row. The constructor works out the measures, build() lays out the children at full
 * size and then shrinks the pop, and willMoveToSuperview adds the backdrop and starts the opening
 * animation. Closing is animated too: removeFromSuperview drops the backdrop at once, slides the
 * pop out and detaches it when the slide ends. m_closing guards that stretch and is cleared when
 * the pop is shown again.
 */
#include "albums/upload/VorloAlbumUploadPopView.h"

#include "widgets/popups/PopupHost.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace vorlo {

namespace {

constexpr double kBackdropAlpha = 0.45;

}

std::shared_ptr<VorloAlbumUploadPopView> VorloAlbumUploadPopView::initWithStyle(int style)
{
    // The children are added in a second step because no shared_ptr owns the pop while its
    // constructor runs.
    auto pop = std::make_shared<VorloAlbumUploadPopView>(Passkey {}, style);
    pop->build();
    return pop;
}

VorloAlbumUploadPopView::VorloAlbumUploadPopView(Passkey, int style)
    : m_firstLook(style == 0)
{
    const double screenWidth = Screen::main().bounds().size.width;
    m_popWidth = screenWidth - 80;
    m_popHeight = m_popWidth * 5 / 6;
    if (m_firstLook) {
        m_itemHeight = screenWidth >= 375 ? 50 : 40;
        m_bottomMargin = 0;
    } else {
        // On a 375-point screen the pop is 295 wide and about 245.8 high. Style 0 then has rows of
        // 50 and no margin, other styles rows of 55 and a margin of 25, since the larger margin
        // starts above 375.
        m_itemHeight = screenWidth >= 414 ? 60 : screenWidth >= 375 ? 55 : 45;
        m_bottomMargin = screenWidth > 375 ? 30 : 25;
    }
}

void VorloAlbumUploadPopView::build()
{
    setFrame({ 0, 0, m_popWidth, m_popHeight });
    m_backImage = std::make_shared<ImageView>(Rect { 0, 0, m_popWidth, m_popHeight });
    m_backImage->setImage(Image::imageNamed(m_firstLook ? "album-take-video" : "album-take-video-2"));
    m_backImage->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_backImage);
    const int count = m_firstLook ? 3 : 2;
    for (int index = 0; index < count; ++index) {
        // Rows are stacked up from the bottom margin. At 375 points in style 0 they start at about
        // 95.8, 145.8 and 195.8, the last ending at the pop's lower edge.
        const double y = m_popHeight - m_bottomMargin - (count - index) * m_itemHeight;
        auto item = std::make_shared<Button>(ButtonType::Custom, Rect { 0, y, m_popWidth, m_itemHeight });
        item->setTitle("", ControlState::Normal);
        item->setAlpha(0.3);
        if (m_firstLook)
            item->setBackgroundColor(Color::clear());
        item->setTag(index);
        // The handler finds the pop through the button's superview and captures nothing, so the
        // pop and its buttons do not keep each other alive. Rows must therefore stay direct
        // children of the pop.
        item->addTarget([](Control& sender) {
            if (auto pop = std::dynamic_pointer_cast<VorloAlbumUploadPopView>(sender.superview()))
                pop->clickAction(sender);
        }, ControlEvent::TouchUpInside);
        addSubview(item);
        m_items.push_back(item);
    }
    // Shrunk to a point at the screen's centre, ready for the opening animation.
    const Point centre = Screen::main().bounds().center();
    setFrame({ centre.x, centre.y, 0, 0 });
}

std::shared_ptr<ViewController> VorloAlbumUploadPopView::appRootViewController() { return PopupHost::appRootViewController(); }

Size VorloAlbumUploadPopView::hostSize() const
{
    if (auto top = PopupHost::topView())
        return top->bounds().size;
    return Screen::main().bounds().size;
}

void VorloAlbumUploadPopView::show()
{
    if (auto top = PopupHost::topView())
        top->addSubview(shared_from_this());
}

void VorloAlbumUploadPopView::willMoveToSuperview(View* newSuperview)
{
    // A null superview means the pop is being detached, which needs no backdrop or animation.
    if (!newSuperview)
        return;
    m_closing = false;
    const Size area = newSuperview->bounds().size;
    // Added while the pop is still about to be inserted, so the backdrop lies beneath it. It is
    // created once per showing, as closing resets the pointer.
    if (!m_backImageView) {
        m_backImageView = std::make_shared<View>(Rect { 0, 0, area.width, area.height });
        m_backImageView->setBackgroundColor(Color::black());
        m_backImageView->setAlpha(kBackdropAlpha);
        m_backImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        std::weak_ptr<View> weak = weak_from_this();
        m_backImageView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto pop = std::static_pointer_cast<VorloAlbumUploadPopView>(weak.lock()))
                pop->dismiss();
        }));
        newSuperview->addSubview(m_backImageView);
    }
    const double x = (area.width - m_popWidth) / 2;
    const double y = (area.height - m_popHeight) / 2;
    std::weak_ptr<View> weak = weak_from_this();
    const Rect final { x, y, m_popWidth, m_popHeight };
    View::animate(growDuration, 0, AnimationOption::CurveEaseIn, [this, x, y] {
        // Grows 10 points past the final frame on all sides, then settles. In a 375 by 667 host
        // the final x is 40 and the width 295, so the overshoot has x 30 and width 315.
        setFrame({ x - 10, y - 10, m_popWidth + 20, m_popHeight + 20 });
    }, [weak, final](bool) {
        auto pop = weak.lock();
        if (!pop)
            return;
        View::animate(settleDuration, 0, AnimationOption::CurveEaseIn, [pop, final] { pop->setFrame(final); });
    });
}

// Replaces the immediate removal with a slide below the host's bottom edge. Calls made when the
// pop is not shown or is already closing do nothing, so the slide is not restarted.
void VorloAlbumUploadPopView::removeFromSuperview()
{
    if (!superview() || m_closing)
        return;
    m_closing = true;
    if (m_backImageView) {
        m_backImageView->removeFromSuperview();
        m_backImageView.reset();
    }
    const Size area = hostSize();
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(closeDuration, 0, AnimationOption::CurveEaseOut, [this, area] {
        setFrame({ (area.width - m_popWidth) / 2, area.height, m_popWidth, m_popHeight });
    }, [weak](bool) {
        if (auto pop = weak.lock())
            pop->View::removeFromSuperview();
    });
}

void VorloAlbumUploadPopView::clickAction(Control& sender)
{
    const int index = sender.tag();
    // Keeps the pop alive through dismiss(), so m_clickBlock can still be read afterwards even if
    // the last other owner lets go.
    auto keep = shared_from_this();
    dismiss();
    if (m_clickBlock)
        m_clickBlock(index);
}

}
