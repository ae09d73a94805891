// VLPublishViewController: the base of the newer publish forms (homework, answers, courses,
// recipes): an optional title, a content with emotion input, and up to nine photos or one recorded
// video. Subclasses send: with media as a background publish task, without directly.
//
//     auto form = std::make_shared<VLSubmitHomeworkViewController>();   // nib "VLPublishViewController"
//     form->strTitle = "布置作业";
//     navigation->pushViewController(form, true);
#pragma once

#include "widgets/VLMediaFormViewController.h"

namespace vorlo {

class VLPublishViewController : public VLMediaFormViewController {
public:
    using VLMediaFormViewController::VLMediaFormViewController;
};

}
