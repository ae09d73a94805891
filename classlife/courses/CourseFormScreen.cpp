/*
 * Carries a course form from typing to the answer of its post. While the user types, the editors
 * are cut to their limits. A send starts with prepare(), which takes the form's isThreadRunning
 * flag and checks the texts; postDirectly() then posts the body, and answered() gives the flag
 * back, stops the overlay and tells the opener. The template at the end connects these steps to
 * the two form bases and adds the page log and the service.
 */
#include "classlife/courses/CourseFormScreen.h"

#include "classlife/courses/VLModifyCourseViewController.h"
#include "classlife/courses/VLSubmitCourseViewController.h"

#include "account/ClassListViewController.h"
#include "core/ResponseEnvelope.h"
#include "core/ToastChannel.h"
#include "core/VLBaseRequest.h"
#include "widgets/ActivityView.h"
#include "widgets/PublishFormSteps.h"
#include "widgets/VLMediaFormViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/analytics/AnalyticsClient.h"

namespace vorlo {

namespace {

// The tag alone tells the two editors apart: 0 is the title, any other value gets the content's
// limit and toast.
bool isTitle(const TextView& view) { return view.tag() == 0; }
std::size_t limitOf(const TextView& view) { return isTitle(view) ? CourseFormSteps::kTitleLimit : CourseFormSteps::kContentLimit; }
const char* toastOf(const TextView& view) { return isTitle(view) ? CourseFormSteps::kTitleTooLong : CourseFormSteps::kContentTooLong; }

// Cuts the editor's text to its limit, with the toast; false when it was within.
bool cutToLimit(TextView& view)
{
    if (utf16Length(view.text()) <= limitOf(view))
        return false;
    view.setText(utf16Prefix(view.text(), limitOf(view)));
    ToastChannel::show(toastOf(view));
    return true;
}

}

bool CourseFormSteps::shouldChangeText(VLMediaFormViewController&, TextView& view, const std::string& text)
{
    // Return in the title closes the keyboard and is not inserted, so typing cannot put a line
    // break there.
    if (isTitle(view) && text == "\n") {
        view.resignFirstResponder();
        return false;
    }
    if (text.empty())
        return true;
    // Tests the text before the change goes in. A title of exactly 30 units passes, the next
    // character is let in, and textDidChange cuts the 31 back to 30.
    return !cutToLimit(view);
}

void CourseFormSteps::textDidChange(VLMediaFormViewController& form, TextView& view)
{
    cutToLimit(view);
    form.updateHint(view);
}

void CourseFormSteps::cutAfterEmotion(VLMediaFormViewController& form)
{
    // Picking an emotion changes the text without passing through shouldChangeText, so the content
    // is cut here; the title is left alone.
    if (form.curTextView && !isTitle(*form.curTextView))
        cutToLimit(*form.curTextView);
}

bool CourseFormSteps::prepare(VLMediaFormViewController& form)
{
    if (form.isThreadRunning)
        return false;
    // Taken before the checks so that a second tap stops above. A refusal below gives it back;
    // after a true return it stays set until answered() clears it.
    form.isThreadRunning = true;
    form.tapBegin();
    form.txtTitle = form.textViewTitle ? form.textViewTitle->text() : std::string();
    form.txtContent = form.textViewContent ? form.textViewContent->text() : std::string();
    form.contentDic["title"] = form.txtTitle;
    form.contentDic["content"] = form.txtContent;
    const char* refusal = nullptr;
    std::string noContent;
    if (!form.checkPublishContent()) {
        // Held in a string declared outside this branch, because refusal points into it until the
        // toast is shown.
        noContent = Bundle::localizedString("TOAST_NO_CONTENT", "TOAST_NO_CONTENT");
        refusal = noContent.c_str();
    } else if (utf16Length(form.txtContent) > kContentLimit) {
        refusal = kContentTooLong;
    }
    if (refusal) {
        ToastChannel::show(refusal);
        form.isThreadRunning = false;
        return false;
    }
    if (form.activityView)
        form.activityView->start(kPublishing);
    return true;
}

void CourseFormSteps::postDirectly(VLMediaFormViewController& form, const Json& body, std::function<void()> accepted)
{
    // The closures hold the form weakly, so a request under way does not keep a closed form alive.
    std::weak_ptr<VLMediaFormViewController> weak = std::static_pointer_cast<VLMediaFormViewController>(form.shared_from_this());
    VLBaseRequest::requestDictionaryWithPostURL(kAddPath, PublishFormSteps::requestBody(body),
        [weak, accepted](const Json& answer) {
            if (accepted && ResponseEnvelope::hasSuccessResult(answer))
                accepted();
            if (auto self = weak.lock())
                answered(*self, &answer);
        },
        [weak] {
            if (auto self = weak.lock())
                answered(*self, nullptr);
        });
}

void CourseFormSteps::answered(VLMediaFormViewController& form, const Json* answer)
{
    // Comes before every return below, since a flag left set would make prepare() refuse all later
    // sends.
    form.isThreadRunning = false;
    if (form.activityView)
        form.activityView->stop();
    const bool accepted = answer && ResponseEnvelope::hasSuccessResult(*answer);
    // A form already left tells its opener of a done publish and shows nothing.
    if (!form.navigationController()) {
        if (accepted)
            if (auto opener = form.delegate.lock())
                opener->publishDirectly();
        return;
    }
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
    // The opener is told before the form closes; the predicate lets popAfterPublish recognise the
    // class list screen.
    PublishFormSteps::popAfterPublish(form, [](const ViewController& below) { return dynamic_cast<const ClassListViewController*>(&below) != nullptr; });
}

template<class Base>
void CourseFormScreen<Base>::viewDidLoad()
{
    Base::viewDidLoad();
    // Built here and not in the constructor, because shared_from_this() needs the form to be owned
    // by a shared_ptr already.
    if (!m_courseDealService)
        m_courseDealService = std::make_shared<CourseDealService>(
            std::static_pointer_cast<BaseServiceDelegate>(std::dynamic_pointer_cast<CourseFormScreen>(this->shared_from_this())));
}

template<class Base>
void CourseFormScreen<Base>::viewWillAppear(bool animated)
{
    Base::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(m_pageName);
}

template<class Base>
void CourseFormScreen<Base>::viewWillDisappear(bool animated)
{
    Base::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(m_pageName);
}

// The member bodies live in this source file, so a form on another base needs its own line here or
// it will not link.
template class CourseFormScreen<VLPublishViewController>;
template class CourseFormScreen<VLModifyViewController>;

}
