/*
 * Edits and sends a post made of an optional title, a text and at most one picture. One page
 * serves both publishing and modifying: fillFromRow sets actionType to 1, and the sending code
 * branches on it. Lengths are counted in UTF-16 units, while editing and again before sending. A
 * send opens with startSending and is closed by finishSending in dataComplete or dataFailed; on
 * success the opener refreshes its list and the page is popped.
 */
#include "classlife/OlderPostPublishPage.h"

#include "core/network/BaseService.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

namespace vorlo {

namespace {

// The key doubles as the fallback, so a Kind may give a strings-table key or a ready text.
std::string pageText(const char* key) { return Bundle::localizedString(key, key); }

void moveTo(View& view, double y)
{
    const Rect frame = view.frame();
    view.setFrame({ frame.x(), y, frame.width(), frame.height() });
}

}

OlderPostPublishPage::OlderPostPublishPage(const Kind& kind)
    : PublishViewController("PublishViewController")
    , m_kind(kind)
{
}

void OlderPostPublishPage::fillFromRow(const Json& row)
{
    actionType = 1;
    // A row that is no object becomes an empty one, so that sendBtnClick can set keys on it.
    contentDic = row.is_object() ? row : Json::object();
    txtTitle = json::text(row, "sendTitle");
    txtContent = json::text(row, "content");
    detailId = json::text(row, m_kind.idKey);
    selectImageUrl = json::text(row, "url");
}

void OlderPostPublishPage::viewDidLoad()
{
    PublishViewController::viewDidLoad();
    showDetailImage();
    if (m_kind.titleLimit == 0) {
        // No title: the text and the picture take its place.
        if (titleView)
            titleView->setHidden(true);
        // These views move relative to where they stand, from 60 to 10 for example, so the shift
        // must run just once; the two below get fixed positions.
        for (const auto& view : { std::shared_ptr<View>(contentBg), std::shared_ptr<View>(textViewContent), std::shared_ptr<View>(contentHint) })
            if (view)
                moveTo(*view, view->frame().y() - 50);
        if (bottomView)
            moveTo(*bottomView, 26);
        if (btnAddPicture)
            moveTo(*btnAddPicture, 186);
    }
}

void OlderPostPublishPage::viewWillAppear(bool animated)
{
    PublishViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(m_kind.pageName);
}

void OlderPostPublishPage::viewWillDisappear(bool animated)
{
    PublishViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(m_kind.pageName);
}

void OlderPostPublishPage::textViewDidChange(TextView& textView)
{
    updateHint(textView);
    const std::size_t limit = limitOf(textView);
    // shouldChangeTextInRange looks only at the text before a change, so a long paste can get past
    // it and is cut here: with a limit of 100, 103 units become the first 100. A limit of 0 means
    // no cut.
    if (limit > 0 && utf16Length(textView.text()) > limit) {
        textView.setText(utf16Prefix(textView.text(), limit));
        ToastChannel::show(toastOf(textView));
    }
}

bool OlderPostPublishPage::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    // Return in the title closes the keyboard instead of adding a line.
    if (isTitle(textView) && text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    const std::size_t limit = limitOf(textView);
    // Deletions pass, so that an overlong text can be shortened. At exactly 5000 units of content
    // typing still passes too, and textViewDidChange cuts the excess.
    if (text.empty() || limit == 0 || utf16Length(textView.text()) <= limit)
        return true;
    // A course's text is cut back to its limit; a recipe's is left as it is.
    if (m_kind.titleLimit > 0)
        textView.setText(utf16Prefix(textView.text(), limit));
    ToastChannel::show(toastOf(textView));
    return false;
}

void OlderPostPublishPage::selectEmotionName(const std::string& name)
{
    PublishViewController::selectEmotionName(name);
    // Checked after the base class has handled the emotion, so the length includes what it added.
    if (curTextView && utf16Length(curTextView->text()) > kContentLimit) {
        curTextView->setText(utf16Prefix(curTextView->text(), kContentLimit));
        ToastChannel::show(m_kind.contentTooLong);
    }
}

void OlderPostPublishPage::sendBtnClick()
{
    if (isThreadRunning())
        return;
    PublishViewController::sendBtnClick();
    // checkPublishContent takes no arguments, so the editors' texts must be in the members before
    // it runs.
    txtTitle = textViewTitle ? textViewTitle->text() : std::string();
    txtContent = textViewContent ? textViewContent->text() : std::string();
    Files files;
    if (uploadImage)
        files.push_back(uploadImage);
    // A modify also keeps the edited texts in contentDic, which goes to the opener on success.
    if (actionType == 1) {
        contentDic["title"] = txtTitle;
        contentDic["content"] = txtContent;
    }
    if (!checkPublishContent()) {
        ToastChannel::show(pageText("TOAST_NO_CONTENT"));
        return;
    }
    if (m_kind.titleLimit > 0 && utf16Length(txtTitle) > m_kind.titleLimit) {
        ToastChannel::show(m_kind.titleTooLong);
        return;
    }
    if (utf16Length(txtContent) > kContentLimit) {
        ToastChannel::show(m_kind.contentTooLong);
        return;
    }
    // Comes after the checks, so a rejected text leaves no send open.
    if (!startSending())
        return;
    if (activityView)
        activityView->start("正在发布……");
    // The request holds the service and its delegate, which ends the send whatever this page does.
    auto delegate = sendDelegate();
    auto service = makeService(delegate);
    if (actionType == 1)
        modify(*service, files);
    else
        publish(*service, files);
}

std::string OlderPostPublishPage::sendKey() const
{
    const std::string kind = m_kind.pageName;
    // A modify is keyed by its record, a publish by its class: modifies of two records have
    // different keys, while two publishes of one kind to the same class share one.
    return actionType == 1 ? SendLedger::key(kind + "Modify", detailId) : SendLedger::key(kind + "Publish", selectClassId);
}

void OlderPostPublishPage::finished(const char* text)
{
    if (activityView)
        activityView->stop();
    // A null text only stops the activity view.
    if (text)
        ToastChannel::show(pageText(text));
}

void OlderPostPublishPage::dataComplete(const Json& result, int)
{
    // When finishSending says no, the answer is ignored: no toast, no refresh, no pop.
    if (!finishSending())
        return;
    if (!result.is_object()) {
        finished(m_kind.missing);
        return;
    }
    if (ResponseEnvelope::hasSuccessResult(result)) {
        finished(m_kind.done);
        // The opener is held weakly and may be gone; the page is popped all the same.
        if (auto opener = delegate.lock())
            opener->refreshContentList(contentDic);
        if (navigationController())
            navigationController()->popViewController(true);
        return;
    }
    // The page stays open after a refusal, with its texts still in the editors for another try.
    finished(json::integerValue(result, "result") == 5 ? kSignedElsewhere : m_kind.refused);
}

void OlderPostPublishPage::dataFailed(const Json&, int)
{
    if (finishSending())
        finished(m_kind.failed);
}

}
