/*
 * Keeps the content box as tall as its text and scrolls to keep the caret in view.
 * updateContentViewFrame has fitContentBox size the box and move the block below it, then sets the
 * scroll offset. Once a fit has succeeded, m_fitsContent makes each count of the grid's cells fit
 * the box again.
 */
#include "widgets/forms/VLPublishViewController.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <algorithm>

namespace vorlo {

bool VLPublishViewController::fitContentBox()
{
    auto& box = textViewContent;
    if (!box || !bottowVIew || !scrollView)
        return false;
    // kContentBoxHeight is the least height: shorter text leaves the box at it, and the method
    // returns false.
    const double height = std::max(kContentBoxHeight, box->contentSize().height);
    Rect frame = box->frame();
    frame.size.height = height;
    box->setFrame(frame);
    if (auto back = backView.lock(); back && back->superview() == box->superview()) {
        Rect behind = back->frame();
        behind.size.height = height;
        back->setFrame(behind);
    }
    // The content area holds the whole box, so that a finger reaches its last lines.
    if (contentView && box->superview() == contentView) {
        Rect area = contentView->frame();
        area.size.height = std::max(area.height(), frame.maxY() + 6);
        contentView->setFrame(area);
    }
    // The box may sit inside contentView, so its lower edge is converted to the scroll view's
    // coordinates before the block is placed.
    const Rect inScroll = box->convertRect(box->bounds(), scrollView.get());
    Rect block = bottowVIew->frame();
    block.origin.y = inScroll.maxY() + kBlockGap;
    bottowVIew->setFrame(block);
    m_fitsContent = true;
    return height > kContentBoxHeight;
}

void VLPublishViewController::updateContentViewFrame(bool selectRange, TextRange range)
{
    if (!textViewContent)
        return;
    // Set before caretRect() is read, because the caret follows the selection.
    if (selectRange)
        textViewContent->setSelectedRange(range);
    const bool grew = fitContentBox();
    if (!scrollView || !bottowVIew)
        return;
    const double width = Screen::main().size().width;
    if (grew)
        scrollView->setContentSize({ width, bottowVIew->frame().maxY() + kCoveredBelowCaret + kBlockGap });
    const Rect caret = textViewContent->caretRect();
    const double boxTop = textViewContent->convertRect(textViewContent->bounds(), scrollView.get()).y();
    const double below = caret.maxY() + boxTop + kCoveredBelowCaret;
    const double screenHeight = Screen::main().size().height;
    // On a screen 800 high, a sum of 850 scrolls to 50 plus kBlockGap, and 799 goes back to the
    // top.
    const double offset = below + kBarsAbove >= screenHeight ? below + kBarsAbove - screenHeight + kBlockGap : 0;
    scrollView->setContentOffset({ 0, offset }, true);
}

int VLPublishViewController::numberOfItemsInSection(CollectionView& collectionView, int section)
{
    const int cells = VLMediaFormViewController::numberOfItemsInSection(collectionView, section);
    if (m_fitsContent)
        fitContentBox();
    return cells;
}

}
