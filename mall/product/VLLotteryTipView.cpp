/*
 * Shows the result of a draw as a square that grows out of the middle of the screen over a dimmed
 * backdrop. The factories build the content at its final size inside a tip of zero size; show puts
 * the tip into the root screen's view, and the move into that view creates the backdrop and starts
 * the growth. A tap on the button first tells the delegate, if there is one, and then removes both
 * tip and backdrop.
 */
#include "mall/product/VLLotteryTipView.h"

#include "core/StringUtil.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"

namespace vorlo {

VLLotteryTipView::VLLotteryTipView() = default;

std::shared_ptr<VLLotteryTipView> VLLotteryTipView::init() { return initWithLotteryResult(true); }

// The content is built here and not in the constructor, because initView calls weak_from_this,
// which yields nothing until a shared_ptr owns the tip.
std::shared_ptr<VLLotteryTipView> VLLotteryTipView::initWithLotteryResult(bool won)
{
    auto tip = std::make_shared<VLLotteryTipView>();
    tip->initView(won);
    return tip;
}

std::shared_ptr<VLLotteryTipView> VLLotteryTipView::initWithLotteryResult(bool won, std::int64_t tag)
{
    auto tip = initWithLotteryResult(won);
    tip->m_lotteryProductTag = tag;
    return tip;
}

void VLLotteryTipView::initView(bool won)
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    m_won = won;
    m_popWidth = m_popHeight = w - 60;
    const double side = m_popWidth;
    layer()->setCornerRadius(8);
    setClipsToBounds(true);
    // Zero size at the screen's centre is the start of the growth; clipping hides the content,
    // which already has its full coordinates, until the frame opens over it.
    setFrame({ w / 2, screen.height / 2, 0, 0 });
    m_backImage = std::make_shared<ImageView>(Rect { 0, 0, 0, 0 });
    m_backImage->setImage(Image::imageNamed(won ? "lottery-icon-4" : "lottery-icon-5"));
    addSubview(m_backImage);
    // On a 375 point screen the side is 315, so the button spans 255 to 295 and ends 20 points
    // above the lower edge.
    m_button = std::make_shared<Button>(ButtonType::Custom, Rect { 25, side - (w <= 320 ? 50.0 : 60.0), side - 50, 40 });
    // The tip owns the button and the button holds this handler, so a strong capture would keep
    // both alive for good. The lock also keeps the tip alive while clickAction takes it out of the
    // tree.
    std::weak_ptr<View> weak = weak_from_this();
    m_button->addTarget(
        [weak](Control&) {
            if (auto self = std::static_pointer_cast<VLLotteryTipView>(weak.lock()))
                self->clickAction();
        },
        ControlEvent::TouchUpInside);
    if (!won) {
        const double y = w <= 320 ? 105 : w <= 375 ? 130 : 160;
        m_textLabel = std::make_shared<Label>(Rect { 50, y, side - 100, 100 });
        m_textLabel->setTextColor(Color::white(0.33));
        m_textLabel->setNumberOfLines(0);
        m_textLabel->setFont(Font::boldSystemFont(w <= 320 ? 15 : 16));
        m_textLabel->setTextAlignment(TextAlignment::Center);
        m_textLabel->setBackgroundColor(Color::clear());
        // The index has to stay within 0 to 3, the four entries of kLostTexts.
        m_textLabel->setText(kLostTexts[StringUtil::createRandomFrom(0, 3)]);
        addSubview(m_textLabel);
    }
    // Added last so that it lies above the picture and the text and gets the taps.
    addSubview(m_button);
}

void VLLotteryTipView::show()
{
    auto top = PopDialogView::appRootViewController();
    if (!top || !top->view())
        return;
    top->view()->addSubview(shared_from_this());
}

void VLLotteryTipView::willMoveToSuperview(View* newSuperview)
{
    // Removal arrives here with a null superview and must not build a backdrop or start the
    // growth.
    if (!newSuperview)
        return;
    if (!m_backImageView) {
        m_backImageView = std::make_shared<View>(newSuperview->bounds());
        m_backImageView->setBackgroundColor(Color::black().withAlpha(0.45));
        m_backImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        m_backImageView->setUserInteractionEnabled(false);
        // The tip itself is not in the superview yet, so the backdrop ends up beneath it.
        newSuperview->addSubview(m_backImageView);
    }
    const Size size = newSuperview->bounds().size;
    const double side = m_popWidth;
    std::weak_ptr<View> weak = weak_from_this();
    // Started once the tip is in its place in the tree.
    ViewAnimation::animate(0.2, 0, AnimationOption::CurveEaseIn, [weak, size, side] {
        auto self = std::static_pointer_cast<VLLotteryTipView>(weak.lock());
        if (!self)
            return;
        self->setFrame({ (size.width - side) / 2, (size.height - side) / 2, side, side });
        self->m_backImage->setFrame({ 0, 0, side, side });
    });
}

// Does not look at m_won: a lost tip merely closes only as long as its creator sets no delegate.
void VLLotteryTipView::clickAction()
{
    if (auto delegate = m_delegate.lock())
        delegate->lotterySuccess(m_lotteryProductTag);
    dismiss();
}

void VLLotteryTipView::dismiss()
{
    // The backdrop is a sibling of the tip, not its child, so it has to be removed separately.
    if (m_backImageView)
        m_backImageView->removeFromSuperview();
    removeFromSuperview();
}

}
