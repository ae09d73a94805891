/*
 * Shows the publish menu as a panel with a separate backdrop behind it. show adds the panel to the
 * root view, and the move to a superview builds the backdrop and starts the opening animation.
 * Both ways out, choosing an item and closing, animate first and call dismiss from the completion,
 * which takes panel and backdrop away together. Item positions are derived from the panel size
 * fixed in the constructor, and the animation blocks hold the view weakly.
 */
#include "home/TabPopView.h"

#include "platform/media/Image.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "widgets/popups/PopDialogView.h"

#include <cmath>
#include <numbers>

namespace vorlo {

namespace {

constexpr const char* itemImages[3] = { "icon-local-upload", "icon-take-short-video", "icon-take-photo" };

}

std::shared_ptr<TabPopView> TabPopView::create()
{
    // Creation takes two steps because initView calls shared_from_this, which does not work until
    // make_shared has finished; a view made without create has no items or close button.
    auto view = std::make_shared<TabPopView>();
    view->initView();
    return view;
}

TabPopView::TabPopView()
{
    Size screen = Screen::main().size();
    m_popWidth = screen.width - 40;
    m_popHeight = screen.height * 0.5;
    m_popItemHeight = screen.width < 375 ? 70 : 80;
    // The panel starts with its top at the screen's lower edge, out of sight, so that open can
    // slide it up. A 375-point screen gives a width of 335.
    setFrame({ 20, screen.height, m_popWidth, m_popHeight });
}

void TabPopView::initView()
{
    // The view owns the recogniser and buttons that store these callbacks; a strong pointer in
    // them would form a cycle and keep the menu alive.
    std::weak_ptr<TabPopView> weak = std::static_pointer_cast<TabPopView>(shared_from_this());
    auto closeOnTap = [weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->closeButtonClickAction();
    };
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>(closeOnTap));

    double imageWidth = m_popWidth - 40;
    m_backImage = std::make_shared<ImageView>(Image::imageNamed("time_album"));
    m_backImage->setFrame({ 20, 0, imageWidth, imageWidth / 4.4 });
    addSubview(m_backImage);

    m_closeButton = std::make_shared<Button>(ButtonType::Custom, Rect { m_popWidth * 0.5 - 25, m_popHeight - 50, 50, 50 });
    m_closeButton->setBackgroundImage(Image::imageNamed("tab_add"), ControlState::Normal);
    m_closeButton->addTarget(this, &TabPopView::closeButtonClickAction, ControlEvent::TouchUpInside);

    for (int tag = 0; tag < 3; ++tag) {
        // Items start exactly on the close button, which is added after them and so covers them
        // until they spread out.
        auto item = std::make_shared<Button>(ButtonType::Custom, m_closeButton->frame());
        item->setTag(tag);
        item->setBackgroundImage(Image::imageNamed(itemImages[tag]), ControlState::Normal);
        item->addTarget([weak](Control& sender) {
            if (auto self = weak.lock())
                self->clickAction(static_cast<Button&>(sender));
        }, ControlEvent::TouchUpInside);
        m_itemArr[static_cast<std::size_t>(tag)] = item;
        addSubview(item);
    }
    addSubview(m_closeButton);

    m_rotation = BasicAnimation::animationWithKeyPath("transform.rotation.z");
    m_rotation->setToValue(static_cast<double>(std::numbers::pi_v<float> / 2));
    m_rotation->setCumulative(true);
    m_rotation->setRepeatCount(1);
}

void TabPopView::show()
{
    auto root = PopDialogView::appRootViewController();
    if (root)
        root->view()->addSubview(shared_from_this());
}

void TabPopView::willMoveToSuperview(View* newSuperview)
{
    // A null superview means the view is being removed, which must not build a backdrop or start
    // the opening.
    if (!newSuperview)
        return;
    // Built once per showing; removeFromSuperview clears the pointer, so the next showing gets a
    // fresh one.
    if (!m_backImageView) {
        auto root = PopDialogView::appRootViewController();
        Rect bounds = root ? root->view()->bounds() : newSuperview->bounds();
        m_backImageView = std::make_shared<View>(bounds);
        m_backImageView->setBackgroundColor(Color::rgb(235, 235, 235));
        m_backImageView->setAlpha(0.9);
        m_backImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        std::weak_ptr<TabPopView> weak = std::static_pointer_cast<TabPopView>(shared_from_this());
        m_backImageView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto self = weak.lock())
                self->closeButtonClickAction();
        }));
        (root ? root->view() : newSuperview->shared_from_this())->addSubview(m_backImageView);
    }
    open();
}

// Three steps chained by completions: the panel slides up in 0.2 s, the items fly out slightly too
// large in 0.3 s, then settle to their final size in another 0.3 s.
void TabPopView::open()
{
    std::weak_ptr<TabPopView> weak = std::static_pointer_cast<TabPopView>(shared_from_this());
    View::animate(0.2, 0, AnimationOption::CurveEaseIn, [weak] {
        if (auto self = weak.lock()) {
            Rect frame = self->frame();
            // The panel is half the screen high, so a y equal to its own height rests it on the
            // lower edge: on a 667-point screen both are 333.5.
            frame.origin.y = self->m_popHeight;
            self->setFrame(frame);
        }
    }, [weak](bool) {
        View::animate(0.3, 0, AnimationOption::CurveEaseIn, [weak] {
            if (auto self = weak.lock()) {
                // No item has index -1, so all take the shrinking branch, and the negative size
                // turns it into growth: an 80-point item becomes 90 before the 0 below brings it
                // back.
                self->updateItemFrame(-1, -5);
                self->m_closeButton->layer()->addAnimation(self->m_rotation, "rotation");
                self->m_closeButton->setBackgroundImage(Image::imageNamed("tab_add_r"), ControlState::Normal);
            }
        }, [weak](bool) {
            View::animate(0.3, 0, AnimationOption::CurveEaseIn, [weak] {
                if (auto self = weak.lock())
                    self->updateItemFrame(-1, 0);
            });
        });
    });
}

Rect TabPopView::itemFinalFrame(int index) const
{
    double c = std::floor(m_popWidth / 3);
    double s = m_popItemHeight;
    // The middle item sits 60 points higher than its neighbours. With a 335 by 333.5 panel and
    // 80-point items, columns are 111 wide, the middle item starts at x 126.5, y 138, and the
    // outer ones at y 198.
    double y = std::floor(m_popHeight - (index == 1 ? 195 : 135));
    return { index * c + (c - s) / 2, y, s, s };
}

void TabPopView::updateItemFrame(int index, int scaleSize)
{
    double d = scaleSize;
    for (int i = 0; i < 3; ++i) {
        Rect final = itemFinalFrame(i);
        auto& item = m_itemArr[static_cast<std::size_t>(i)];
        if (i == index)
            item->setFrame({ final.x() - d, final.y() - d, final.width() + 2 * d, final.height() + 2 * d });
        else
            item->setFrame({ final.x() + d, final.y() + d, final.width() - 2 * d, final.height() - 2 * d });
        if (index >= 0)
            item->setAlpha(0);
    }
}

void TabPopView::setItemFinalFrame()
{
    // The end of the closing movement, not of the opening: items shrink back onto the close button
    // and fade.
    for (auto& item : m_itemArr) {
        item->setFrame(m_closeButton->frame());
        item->setAlpha(0);
    }
}

void TabPopView::clearItemAlpha()
{
    m_closeButton->layer()->addAnimation(m_rotation, "rotation");
    m_closeButton->setBackgroundImage(Image::imageNamed("tab_add"), ControlState::Normal);
    setAlpha(0);
    m_backImage->setAlpha(0);
    if (m_backImageView)
        m_backImageView->setAlpha(0);
}

void TabPopView::clickAction(Button& item)
{
    int tag = item.tag();
    std::weak_ptr<TabPopView> weak = std::static_pointer_cast<TabPopView>(shared_from_this());
    View::animate(0.6, 0, AnimationOption::CurveEaseIn, [weak, tag] {
        if (auto self = weak.lock()) {
            // Half the item size makes the chosen item double and the others vanish: with 80
            // points d is 40, giving 160 and 0.
            self->updateItemFrame(tag, static_cast<int>(std::floor(self->m_popItemHeight * 0.5)));
            self->clearItemAlpha();
        }
    }, [weak](bool) {
        if (auto self = weak.lock())
            self->dismiss();
    });
    // Runs right after the animation is started, so the callback must not expect the menu to be
    // gone yet.
    if (m_clickBlock)
        m_clickBlock(tag);
}

void TabPopView::closeButtonClickAction()
{
    std::weak_ptr<TabPopView> weak = std::static_pointer_cast<TabPopView>(shared_from_this());
    View::animate(0.6, 0, AnimationOption::CurveEaseOut, [weak] {
        if (auto self = weak.lock()) {
            self->setItemFinalFrame();
            self->clearItemAlpha();
        }
    }, [weak](bool) {
        if (auto self = weak.lock())
            self->dismiss();
    });
}

void TabPopView::dismiss()
{
    removeFromSuperview();
}

void TabPopView::removeFromSuperview()
{
    // The backdrop is a sibling of the panel, not its child, so removing the panel alone would
    // leave it over the screen.
    if (m_backImageView) {
        m_backImageView->removeFromSuperview();
        m_backImageView = nullptr;
    }
    View::removeFromSuperview();
}

}
