/*
 * Applies the text limits of the post forms and runs their sends, with wording, path and choices
 * taken from a PostFormKind. An edit passes shouldChangeText before it is made and textDidChange
 * after it, and both rely on cutToLimit. A send begins in prepare, which claims the form's sending
 * state. It then goes on through postDirectly, whose reply ends in answered, or through queueTask,
 * and both routes release that state with finishSending. The form itself holds the texts, the
 * overlay and the sending state, so the steps here keep nothing of their own.
 */
#include "classlife/PostFormScreen.h"

#include "classlife/ClasslifeRecord.h"
#include "classlife/courses/CourseDealService.h"
#include "classlife/recipes/RecipeDealService.h"

#include "core/background/VLBackgroundTask.h"
#include "core/network/ResponseEnvelope.h"
#include "core/protocols/ClassChooserScreen.h"
#include "core/shell/ToastChannel.h"
#include "widgets/forms/PublishFormSteps.h"
#include "widgets/forms/VLMediaFormViewController.h"
#include "widgets/forms/VLModifyViewController.h"
#include "widgets/forms/VLPublishViewController.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/NavigationController.h"

namespace vorlo {

namespace {

// Tag 0 marks the title editor; a view with another tag gets the content limit and the content
// toast.
bool isTitle(const TextView& view) { return view.tag() == 0; }
std::size_t limitOf(const TextView& view) { return isTitle(view) ? PostFormSteps::kTitleLimit : PostFormSteps::kContentLimit; }
const char* toastOf(const PostFormKind& kind, const TextView& view) { return isTitle(view) ? kind.titleTooLong : kind.contentTooLong; }

// Cuts the editor's text to its limit, with the toast; false when it was within.
bool cutToLimit(const PostFormKind& kind, TextView& view)
{
    // A text exactly at the limit passes: a title of 30 units is left alone, one of 31 is cut and
    // toasted.
    if (utf16Length(view.text()) <= limitOf(view))
        return false;
    view.setText(utf16Prefix(view.text(), limitOf(view)));
    ToastChannel::show(toastOf(kind, view));
    return true;
}

}

// The length tested is that of the text already in the editor, not of the text about to go in. A
// title at 30 units therefore still accepts a character, and textDidChange cuts it back
// afterwards.
bool PostFormSteps::shouldChangeText(const PostFormKind& kind, TextView& view, const std::string& text)
{
    // Return in the title closes the keyboard and inserts nothing, while in the content a newline
    // is ordinary text.
    if (isTitle(view) && text == "\n") {
        view.resignFirstResponder();
        return false;
    }
    // An empty replacement is a deletion, which has to pass before the limit is looked at, or an
    // overlong text would be cut instead of edited.
    if (text.empty())
        return true;
    return !cutToLimit(kind, view);
}

void PostFormSteps::textDidChange(const PostFormKind& kind, VLMediaFormViewController& form, TextView& view)
{
    cutToLimit(kind, view);
    // Comes after the cut so that the hint is worked out from the text that stays.
    form.updateHint(view);
}

void PostFormSteps::cutAfterEmotion(const PostFormKind& kind, VLMediaFormViewController& form)
{
    if (form.curTextView && !isTitle(*form.curTextView))
        cutToLimit(kind, *form.curTextView);
}

bool PostFormSteps::prepare(const PostFormKind& kind, VLMediaFormViewController& form)
{
    // Returns without finishSending, because the sending state belongs to the send already under
    // way.
    if (!form.startSending())
        return false;
    form.tapBegin();
    form.txtTitle = form.textViewTitle ? form.textViewTitle->text() : std::string();
    form.txtContent = form.textViewContent ? form.textViewContent->text() : std::string();
    form.contentDic["title"] = form.txtTitle;
    form.contentDic["content"] = form.txtContent;
    const char* refusal = nullptr;
    // Declared outside the branch because refusal points into its buffer, which must last until
    // the toast is shown.
    std::string noContent;
    // The first failing check wins, so one toast appears: a recipe with 5001 units of content and
    // a title of 31 is told about the content.
    if (!form.checkPublishContent()) {
        noContent = Bundle::localizedString("TOAST_NO_CONTENT", "TOAST_NO_CONTENT");
        refusal = noContent.c_str();
    } else if (utf16Length(form.txtContent) > kContentLimit) {
        refusal = kind.contentTooLong;
    } else if (kind.checksTitleAtSend && utf16Length(form.txtTitle) > kTitleLimit) {
        refusal = kind.titleTooLong;
    }
    if (refusal) {
        ToastChannel::show(refusal);
        // A refusal has to give back the state claimed by startSending, since no answer will come
        // to do it.
        form.finishSending();
        return false;
    }
    if (form.activityView)
        form.activityView->start(kPublishing);
    return true;
}

void PostFormSteps::postDirectly(const PostFormKind& kind, VLMediaFormViewController& form, const Json& body, std::function<void()> accepted)
{
    // The callback keeps a pointer to the kind, not a copy, so a kind passed here must outlive the
    // request, as the constants in the header do.
    const PostFormKind* sent = &kind;
    PublishFormSteps::postSend(form, kind.addPath, PublishFormSteps::requestBody(body), std::move(accepted),
        [sent](VLMediaFormViewController& self, const Json* answer) { answered(*sent, self, answer); });
}

void PostFormSteps::answered(const PostFormKind& kind, VLMediaFormViewController& form, const Json* answer)
{
    const bool accepted = answer && ResponseEnvelope::hasSuccessResult(*answer);
    // When finishSending returns false, the answer ends here with no toast, no word to the opener
    // and no screen closed.
    if (!form.finishSending())
        return;
    if (form.activityView)
        form.activityView->stop();
    if (!answer) {
        ToastChannel::show(kNetworkFailure);
        return;
    }
    if (!accepted) {
        ToastChannel::show(json::text(*answer, "failInfo"));
        return;
    }
    ToastChannel::show(kPublished);
    if (auto opener = form.delegate.lock())
        opener->publishDirectly();
    // A recipe form goes back one screen. A course form leaves the choice to popAfterPublish,
    // which recognises the class chooser by its type.
    if (!kind.popsPastClassChooser) {
        if (auto navigation = form.navigationController())
            navigation->popViewController(true);
        return;
    }
    PublishFormSteps::popAfterPublish(form, [](const ViewController& below) { return dynamic_cast<const ClassChooserScreen*>(&below) != nullptr; });
}

void PostFormSteps::fillFromObject(VLModifyViewController& form, const Json& object, const Json& id, bool ownPathForMissingThumbnail)
{
    if (!object.is_object())
        return;
    form.contentDic = object;
    form.txtTitle = json::text(object, "sendTitle");
    form.txtContent = json::text(object, "content");
    form.detailId = json::isNull(id) ? Json() : id;
    const auto urls = ClasslifeRecord::splitPaths(json::text(object, "url"));
    const auto thumbnails = ClasslifeRecord::splitPaths(json::text(object, "thumbnailUrl"));
    // Both lists are read by the same index, so a dropped picture takes its thumbnail with it.
    // With pictures a, empty, c and thumbnails x, y, the form keeps a with x, and c with its own
    // path or an empty string. One thumbnail is pushed per picture to keep the two arrays aligned.
    for (std::size_t i = 0; i < urls.size(); ++i) {
        if (urls[i].empty())
            continue;
        const bool hasThumbnail = i < thumbnails.size() && !thumbnails[i].empty();
        form.selectImageUrl.push_back(urls[i]);
        form.thumbnailUrlArr.push_back(hasThumbnail ? thumbnails[i] : ownPathForMissingThumbnail ? urls[i] : std::string());
    }
    if (std::string cover = json::text(object, "videoLogoUrl"); !cover.empty()) {
        form.selectVideoUrl = { cover };
        form.thumbnailUrlArr.clear();
    }
}

// Handing over the task ends the send as far as the form is concerned, so the overlay and the
// sending state are cleared before the form is passed on.
template<class Base, class Service>
void PostFormScreen<Base, Service>::queueTask(const std::shared_ptr<VLBackgroundTask>& task)
{
    if (this->activityView)
        this->activityView->stop();
    this->finishSending();
    PublishFormSteps::queue(*this, task);
}

template<class Base, class Service>
void PostFormScreen<Base, Service>::viewDidLoad()
{
    Base::viewDidLoad();
    if (!this->activityView)
        this->activityView = ActivityView::initWithShow(false);
    // Made here and not in the constructor, because shared_from_this needs an owner. The cast goes
    // down to this class first, as BaseServiceDelegate is a separate base that the base's pointer
    // doesn't lead to.
    if (!m_dealService)
        m_dealService = std::make_shared<Service>(
            std::static_pointer_cast<BaseServiceDelegate>(std::dynamic_pointer_cast<PostFormScreen>(this->shared_from_this())));
}

template<class Base, class Service>
void PostFormScreen<Base, Service>::viewWillAppear(bool animated)
{
    Base::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(m_pageName);
}

template<class Base, class Service>
void PostFormScreen<Base, Service>::viewWillDisappear(bool animated)
{
    Base::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(m_pageName);
}

// The template members are defined in this source file, so a new pair of base and service needs
// its own line here to link.
template class PostFormScreen<VLPublishViewController, CourseDealService>;
template class PostFormScreen<VLModifyViewController, CourseDealService>;
template class PostFormScreen<VLPublishViewController, RecipeDealService>;
template class PostFormScreen<VLModifyViewController, RecipeDealService>;

}
