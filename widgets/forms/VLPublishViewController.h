// VLPublishViewController: the base of the newer publish forms (homework, answers, courses,
// recipes): an optional title, a content with emotion input, and up to nine photos or one recorded
// video. Subclasses send: with media as a background publish task, without directly. A form whose
// content box grows with its text calls updateContentViewFrame after each change.
//
//     auto form = std::make_shared<VLSubmitHomeworkViewController>();   // nib "VLPublishViewController"
//     form->strTitle = "布置作业";
//     navigation->pushViewController(form, true);
#pragma once

#include "widgets/forms/VLMediaFormViewController.h"

namespace vorlo {

class VLPublishViewController : public VLMediaFormViewController {
public:
    using VLMediaFormViewController::VLMediaFormViewController;

    static constexpr double kContentBoxHeight = 170;
    static constexpr double kBlockGap = 50;
    // What the keyboard and the emotion bar hide below the caret, and the bars above the form.
    static constexpr double kCoveredBelowCaret = 298;
    static constexpr double kBarsAbove = 64;

    // Refits the content box to its text: at least 170 points high, the picture and video block 50
    // points below it, the scroll height grown with it; then scrolls the caret into view. With
    // `selectRange` the content's selection becomes `range` first.
    virtual void updateContentViewFrame(bool selectRange, TextRange range);

    // The grid's count puts the fixed frames back; a refitted form keeps its block below the box.
    int numberOfItemsInSection(CollectionView& collectionView, int section) override;

private:
    // Sizes the box and moves what follows it; true when the box is taller than its least height.
    bool fitContentBox();

    bool m_fitsContent { false };
};

}
