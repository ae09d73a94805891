// The editing half of VLPublishNoticeViewController: the content box with its inline pictures, the
// picture records and their one-at-a-time uploads (then the cover), the length limits, the
// emotion panel and tool bar, and the content array.
#include "notices/notice/VLPublishNoticeViewController.h"

#include "notices/NoticeFormParts.h"

#include "core/StringUtil.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserPermission.h"
#include "core/upload/VLOssTool.h"
#include "widgets/UITool.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/text/EmotionWindow.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextEditing.h"

#include <algorithm>

namespace vorlo {

namespace {

// Keeps the text and pictures of the notice body consistent while the user edits, and sends the
// pictures to storage one after another. The content box holds one replacement character per
// picture and a list of views in the same order, while m_selectPictures holds the matching records
// in the order they were inserted. The editing methods here change text and views together and
// hand both to setContent; records that lose their view are dropped and their upload is stopped.
// The upload callbacks lead back to runUploadQueue, which turns to the cover once no record is
// waiting. createTextAndImageListFromContent finally walks the text to put runs and records in
// reading order.
constexpr const char* kContentLimitToast = "内容最多5000个字";
// Goes in behind each inserted picture. Deletion, length counting and the content array rely on
// this same length, so they follow a change of it, but deletePicture also expects it to be made of
// line breaks.
const std::string kPictureBreaks = "\n\n";

// The replacement characters before UTF-16 index `end` of `text`.
std::size_t picturesBefore(const std::string& text, std::size_t end)
{
    // The nth replacement character belongs to the nth attachment view, so the count is also the
    // slot in the view list for a picture placed at `end`. With a picture at index 2 and another
    // at 5, an `end` of 3 gives 1.
    const std::u16string units = AttributedString(text).units();
    end = std::min(end, units.size());
    return static_cast<std::size_t>(std::count(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(end), AttributedString::kAttachmentCharacter));
}

}

// Builds the inline view of a picture, scaled to the screen width less 20 with its proportions
// kept. A tap on it asks for confirmation and then calls deletePicture with the view's tag.
std::shared_ptr<ImageView> VLPublishNoticeViewController::pictureView(const std::shared_ptr<Image>& image)
{
    double width = Screen::main().bounds().size.width - 20;
    Size size = image->size();
    // On a screen 375 wide the view is 355 wide, so an image of 710 x 400 gets a height of 200. A
    // width of zero would divide by zero and gives a square instead.
    double height = size.width > 0 ? width * size.height / size.width : width;
    auto view = std::make_shared<ImageView>(Rect { 0, 0, width, height });
    view->setImage(image);
    view->setContentMode(ContentMode::ScaleAspectFit);
    view->setUserInteractionEnabled(true);
    // The tag is how deletePicture finds both the attachment and its record.
    view->setTag(StringUtil::createSixBitRandom());
    auto weak = weakSelf();
    // The view owns the recognizer and the recognizer owns this closure, so a strong pointer here
    // would keep the view alive for good.
    std::weak_ptr<ImageView> weakView = view;
    view->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, weakView](GestureRecognizer&) {
        auto self = weak.lock();
        auto tapped = weakView.lock();
        if (!self || !tapped)
            return;
        self->tapBegin();
        int tag = tapped->tag();
        auto card = std::make_shared<PopDialogView>(std::string("提示"), "是否删除图片", std::string("取消"), std::string("确认删除"));
        // Only the tag is carried into the card, so the picture may be gone by the time the user
        // confirms; deletePicture then finds nothing and returns.
        card->rightBlock = [weak, tag] {
            if (auto s = weak.lock())
                s->deletePicture(tag);
        };
        card->show();
    }));
    return view;
}

void VLPublishNoticeViewController::buildToolBar()
{
    Size screen = Screen::main().bounds().size;
    // Starts just below the visible area and hidden. emotionSwitchAction moves it above the
    // emotion panel and tapBegin puts it back here.
    m_emotionHead = std::make_shared<View>(Rect { 0, screen.height, screen.width, 40 });
    m_emotionHead->setBackgroundColor(Color::whiteColor());
    m_emotionHead->layer()->setBorderWidth(1);
    m_emotionHead->layer()->setBorderColor(UITool::mainGrayColor());
    m_emotionHead->setHidden(true);
    auto weak = weakSelf();
    m_emotionSwitchBtn = std::make_shared<Button>(ButtonType::Custom, Rect { 15, 5, 30, 30 });
    m_emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    // The tag is the state of the switch: 0 means a press opens the emotion panel, 1 means a press
    // returns to the keyboard. Image and tag have to change together.
    m_emotionSwitchBtn->setTag(0);
    m_emotionSwitchBtn->addTarget(
        [weak](Control&) {
            if (auto self = weak.lock())
                self->emotionSwitchAction();
        },
        ControlEvent::TouchUpInside);
    m_selectPictureBtn = std::make_shared<Button>(ButtonType::Custom, Rect { 65, 5, 30, 30 });
    m_selectPictureBtn->setImage(Image::imageNamed("btn-pic"), ControlState::Normal);
    m_selectPictureBtn->addTarget(
        [weak](Control&) {
            if (auto self = weak.lock())
                self->insertPictureAction();
        },
        ControlEvent::TouchUpInside);
    m_emotionHead->addSubview(m_emotionSwitchBtn);
    m_emotionHead->addSubview(m_selectPictureBtn);
    view()->addSubview(m_emotionHead);
}

// Counts the pictures standing in the text, not the records, and refuses at the limit before the
// picker opens. Without a registered picker nothing is shown.
void VLPublishNoticeViewController::insertPictureAction()
{
    if (caculateContentPictureAmount() >= kPictureLimit) {
        ToastChannel::show("最多只能插入9张图哦");
        return;
    }
    m_curSelectedPictureIsForContent = true;
    if (auto& show = AppSeams::shared().showSelectPhotoPopForCount)
        show(shared_from_this(), std::static_pointer_cast<SelectPhotoPopDelegrate>(weakSelf().lock()), static_cast<int>(kPictureLimit), 1,
            static_cast<long long>(m_selectPictures.size()), false);
}

// Replaces text and views in one go. `views` must hold one view per replacement character, in text
// order. The caret is clamped to the text length, so npos means the end, and m_cursorLocation is
// read back from the box so that the next insertion starts from the real position.
void VLPublishNoticeViewController::setContent(std::string text, std::vector<std::shared_ptr<View>> views, std::size_t caret)
{
    m_contentView->setAttributedText(std::move(text), std::move(views));
    m_contentView->setSelectedRange({ std::min(caret, utf16Length(m_contentView->text())), 0 });
    m_cursorLocation = m_contentView->selectedRange().location;
    // The screen's own replacement asks the text view's delegate nothing here, so no change of
    // the user's may pass unchecked in its name.
    m_curEditType = 0;
}

// Adds a view, a record and a replacement character with its line breaks for each image that isn't
// null. Text and caret are read again on every turn because setContent has just changed them.
void VLPublishNoticeViewController::insertPictures(const std::vector<std::shared_ptr<Image>>& images)
{
    for (const auto& image : images) {
        if (!image)
            continue;
        auto view = pictureView(image);
        auto record = std::make_shared<VLBackgroundTaskData>();
        record->dataType = VLBackgroundTaskData::Picture;
        // Record and text share this very view; later lookups compare the pointer, so the view
        // must not be replaced by a copy.
        record->picture = view;
        m_selectPictures.push_back(record);
        std::string text = m_contentView->text();
        // The remembered caret may lie beyond a text that has since become shorter.
        std::size_t caret = std::min(m_cursorLocation, utf16Length(text));
        auto views = m_contentView->attachmentViews();
        // The slot comes from the text before the insertion. With one picture ahead of the caret
        // the new view goes to slot 1, between its neighbours in the text.
        views.insert(views.begin() + static_cast<std::ptrdiff_t>(std::min(picturesBefore(text, caret), views.size())), view);
        std::string inserted = TextView::kAttachmentCharacter + kPictureBreaks;
        text = replaceUtf16Range(text, { caret, 0 }, inserted).value_or(text + inserted);
        m_curEditType = 1;
        setContent(std::move(text), std::move(views), std::string::npos);
    }
    updateContentHint();
    // A running upload is left alone, since its callback calls the queue again and then finds the
    // new records.
    if (!m_isUploadingPicture)
        runUploadQueue();
    layoutContentBox();
}

// Takes the picture out of the text, the view list and the records, in that order, then stops its
// upload if it is the one running.
void VLPublishNoticeViewController::deletePicture(int pictureTag)
{
    auto attachments = m_contentView->attachments();
    auto found = std::find_if(attachments.begin(), attachments.end(), [&](const auto& a) { return a.view && a.view->tag() == pictureTag; });
    if (found == attachments.end())
        return;
    std::string text = m_contentView->text();
    std::size_t length = utf16Length(text);
    // Clamped because the user may have deleted the line breaks or the text may end at the
    // picture.
    std::size_t end = std::min(found->location + 1 + kPictureBreaks.size(), length);
    // Only the line breaks that follow go with it.
    std::string after = utf16Substring(text, { found->location + 1, end - found->location - 1 });
    // For a picture at 3 in "abc", picture, two breaks, "de", this counts 2, and the range of 3
    // units from index 3 goes, leaving "abcde" with the caret at 3. If the user removed one break,
    // only 2 units go.
    std::size_t breaks = 0;
    while (breaks < after.size() && after[breaks] == '\n')
        ++breaks;
    auto views = m_contentView->attachmentViews();
    std::size_t slot = static_cast<std::size_t>(found - attachments.begin());
    if (slot < views.size())
        views.erase(views.begin() + static_cast<std::ptrdiff_t>(slot));
    text = replaceUtf16Range(text, { found->location, 1 + breaks }, "").value_or(text);
    m_curEditType = 1;
    setContent(std::move(text), std::move(views), found->location);
    auto record = std::find_if(m_selectPictures.begin(), m_selectPictures.end(),
        [&](const ItemPtr& r) { return r->picture && r->picture->tag() == pictureTag; });
    if (record != m_selectPictures.end()) {
        // The pointer is copied before the erase invalidates the iterator. The erase must come
        // before cancelUploadOf, which restarts the queue and would otherwise pick this record
        // again.
        ItemPtr removed = *record;
        m_selectPictures.erase(record);
        cancelUploadOf(removed);
    }
    updateContentHint();
    layoutContentBox();
}

// Acts only when `record` is the one being uploaded; a cover upload or the upload of another
// record goes on. The record must already be out of m_selectPictures.
void VLPublishNoticeViewController::cancelUploadOf(const ItemPtr& record)
{
    if (!m_isUploadingPicture || m_coverUploading || record->uploadSuccess)
        return;
    if (m_uploadingRecord.lock() != record)
        return;
    // Cleared before the cancel, so a success reported during that call matches no record.
    m_uploadingRecord.reset();
    m_ossTool->cancelUpload();
    m_isUploadingPicture = false;
    runUploadQueue();
}

// Drops the records whose view no longer stands in the text, for edits that remove replacement
// characters without going through deletePicture.
void VLPublishNoticeViewController::bringRecordsInLineWithText()
{
    const auto& views = m_contentView->attachmentViews();
    // insertPictures adds views and records in pairs, so a difference in count is the sign that
    // pictures have left the text.
    if (views.size() == m_selectPictures.size())
        return;
    // Collected first and cancelled afterwards, because cancelUploadOf restarts the queue, which
    // searches m_selectPictures and must not do so in the middle of the erase.
    std::vector<ItemPtr> gone;
    std::erase_if(m_selectPictures, [&](const ItemPtr& record) {
        bool stands = std::find(views.begin(), views.end(), record->picture) != views.end();
        if (!stands)
            gone.push_back(record);
        return !stands;
    });
    for (const auto& record : gone)
        cancelUploadOf(record);
}

// Starts the upload of the first record not yet uploaded, or goes on to the cover when there is
// none. It resets the busy state itself, so call it only when no upload is running.
void VLPublishNoticeViewController::runUploadQueue()
{
    if (m_isUploadCanceled)
        return;
    m_isUploadingPicture = false;
    m_coverUploading.reset();
    auto next = std::find_if(m_selectPictures.begin(), m_selectPictures.end(), [](const ItemPtr& r) { return !r->uploadSuccess; });
    if (next == m_selectPictures.end()) {
        // -1 stands for no content picture in progress; otherwise the index is a position in
        // m_selectPictures.
        m_curUploadIndex = -1;
        uploadInformationPicture();
        return;
    }
    m_curUploadIndex = next - m_selectPictures.begin();
    m_isUploadingPicture = true;
    ItemPtr record = *next;
    m_uploadingRecord = record;
    // Set before the upload starts, since uploadSuccess accepts an answer only if it carries this
    // name.
    record->fileName = StringUtil::createImageOrVideoName("image", "/noticev3", 0);
    if (!m_ossTool) {
        m_ossTool = VLOssTool::create();
        m_ossTool->setDelegate(std::static_pointer_cast<VLOssToolDelegate>(weakSelf().lock()));
    }
    m_ossTool->uploadDataToOSS(record->picture->image(), record->fileName, "", "image/jpg");
}

// Uploads the cover only for a user with the information permission, with both selections at 0 and
// the home switch on, and only while a chosen cover has no path yet. If another upload is running
// it returns, and the queue comes back here once the records are done.
void VLPublishNoticeViewController::uploadInformationPicture()
{
    if (m_isUploadCanceled || m_isUploadingPicture || !UserPermission::hasInformationPermission())
        return;
    if (json::integerValue(m_selectMember) != 0 || json::integerValue(m_selectTeacher) != 0 || !isHomeOn())
        return;
    if (!m_firstPageCoverImageSelected || m_firstPageCoverImagePath || !m_coverImage)
        return;
    m_isUploadingPicture = true;
    // Remembers which image was sent, so that uploadSuccess can tell whether the cover was changed
    // in the meantime.
    m_coverUploading = m_coverImage;
    if (!m_ossTool) {
        m_ossTool = VLOssTool::create();
        m_ossTool->setDelegate(std::static_pointer_cast<VLOssToolDelegate>(weakSelf().lock()));
    }
    m_ossTool->uploadDataToOSS(m_coverImage, StringUtil::createImageOrVideoName("image", "/inforv3", 0), "", "image/jpg");
}

// Records the uploaded name on the picture or the cover it belongs to, then moves the queue on. An
// answer without names marks nothing as done, so the same item is still waiting when the queue
// looks again.
void VLPublishNoticeViewController::uploadSuccess(const std::vector<std::string>& fileNames)
{
    // Must be read before the exchange on the next line empties the pointer.
    bool wasCover = m_coverUploading != nullptr;
    auto cover = std::exchange(m_coverUploading, nullptr);
    m_isUploadingPicture = false;
    if (fileNames.empty()) {
        runUploadQueue();
        return;
    }
    const std::string& name = fileNames.front();
    // The record whose upload this was: the one running, while it still stands and still has that name.
    auto record = std::find_if(m_selectPictures.begin(), m_selectPictures.end(),
        [&](const ItemPtr& r) { return r == m_uploadingRecord.lock() && !r->uploadSuccess && r->fileName == name; });
    m_uploadingRecord.reset();
    if (record != m_selectPictures.end()) {
        (*record)->content = name;
        (*record)->uploadSuccess = true;
    } else if (wasCover && cover == m_coverImage) {
        // Only the cover this upload was started for; a cover chosen meanwhile is uploaded next.
        m_firstPageCoverImagePath = name;
    }
    runUploadQueue();
}

// Nothing is marked as uploaded, so the queue comes to the same record or cover again and asks for
// another file name.
void VLPublishNoticeViewController::uploadFailed()
{
    m_isUploadingPicture = false;
    m_uploadingRecord.reset();
    m_coverUploading.reset();
    runUploadQueue();
}

void VLPublishNoticeViewController::cancelAllUpload()
{
    // Set first: while it stands, runUploadQueue and uploadInformationPicture return at once, so a
    // callback during the cancel starts nothing new.
    m_isUploadCanceled = true;
    m_isUploadingPicture = false;
    if (m_ossTool) {
        m_ossTool->cancelUpload();
        m_ossTool->setDelegate(nullptr);
        m_ossTool.reset();
    }
}

std::size_t VLPublishNoticeViewController::caculateUploadPictureAmount() const
{
    return static_cast<std::size_t>(std::count_if(m_selectPictures.begin(), m_selectPictures.end(), [](const ItemPtr& r) { return r->uploadSuccess; }));
}

std::size_t VLPublishNoticeViewController::caculateContentPictureAmount() const { return m_contentView->attachmentViews().size(); }

// Length that counts towards the limit, in UTF-16 units. "hello" with one picture and its two
// breaks is 8 units, less 3 for the picture, so 5. If the user removed the breaks the deduction
// can exceed the length, and the result is then 0 instead of wrapping around.
std::size_t VLPublishNoticeViewController::pureContentLength() const
{
    std::size_t length = utf16Length(m_contentView->text());
    std::size_t pictures = caculateContentPictureAmount() * (1 + kPictureBreaks.size());
    return length > pictures ? length - pictures : 0;
}

// Cuts the text at the pictures and returns runs and records in reading order. The picture items
// are the records themselves, not copies, so a later upload result shows in them too.
std::vector<VLPublishNoticeViewController::ItemPtr> VLPublishNoticeViewController::createTextAndImageListFromContent()
{
    std::vector<ItemPtr> items;
    const std::string text = m_contentView->text();
    auto textItem = [](std::string run) {
        auto item = std::make_shared<VLBackgroundTaskData>();
        item->dataType = VLBackgroundTaskData::Text;
        item->content = std::move(run);
        return item;
    };
    auto preview = [](const std::string& run) { return utf16Length(run) > kPreviewLimit ? utf16Prefix(run, kPreviewLimit) : run; };
    if (m_selectPictures.empty()) {
        // Only the first call that finds a run sets the preview; later calls keep it.
        if (!m_firstText)
            m_firstText = preview(text);
        items.push_back(textItem(text));
        return items;
    }
    // Returns the run between two pictures without the breaks added at insertion. For "Hi",
    // picture, breaks, "yo", picture, breaks, the runs are "Hi", then "yo" with its leading breaks
    // removed, and the last one, breaks only, is dropped. The items are text, picture, text,
    // picture.
    auto keptRun = [&](std::size_t from, std::size_t to) -> std::optional<std::string> {
        std::string run = utf16Substring(text, { from, to - from });
        if (run.empty() || run == kPictureBreaks)
            return std::nullopt;
        if (hasPrefix(run, kPictureBreaks))
            run = run.substr(kPictureBreaks.size());
        return run;
    };
    std::size_t previousEnd = 0;
    for (const auto& attachment : m_contentView->attachments()) {
        if (auto run = keptRun(previousEnd, attachment.location)) {
            items.push_back(textItem(*run));
            if (!m_firstText)
                m_firstText = preview(*run);
        }
        auto record = std::find_if(m_selectPictures.begin(), m_selectPictures.end(), [&](const ItemPtr& r) { return r->picture == attachment.view; });
        if (record != m_selectPictures.end())
            items.push_back(*record);
        previousEnd = attachment.location + 1;
    }
    if (auto run = keptRun(previousEnd, utf16Length(text)))
        items.push_back(textItem(*run));
    return items;
}

// Brings the editor back to rest: keyboard and emotion panel closed, tool bar below the screen,
// switch back at 0 so that its next press opens the panel.
void VLPublishNoticeViewController::tapBegin()
{
    view()->endEditing(true);
    Size screen = Screen::main().bounds().size;
    m_emotionHead->setFrame({ 0, screen.height, screen.width, 40 });
    m_emotionHead->setHidden(true);
    EmotionWindow::dismiss();
    m_emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    m_emotionSwitchBtn->setTag(0);
    for (const auto& textView : { m_titleView, m_contentView, m_sourceView })
        if (textView->isEditing())
            textView->resignFirstResponder();
}

// Swaps keyboard and emotion panel for the text view edited last, or for the content box if there
// is none.
void VLPublishNoticeViewController::emotionSwitchAction()
{
    auto current = m_curTextView.lock();
    if (!current)
        current = m_contentView;
    Size screen = Screen::main().bounds().size;
    if (m_emotionSwitchBtn->tag() == 0) {
        m_emotionSwitchBtn->setImage(Image::imageNamed("btn-keyboard"), ControlState::Normal);
        m_emotionSwitchBtn->setTag(1);
        current->resignFirstResponder();
        m_emotionHead->setHidden(false);
        // Places the bar above the panel; 40 is the bar's own height.
        m_emotionHead->setFrame({ 0, screen.height - EmotionWindow::panelHeight - 40 - 64, screen.width, 40 });
        EmotionWindow::show(shared_from_this());
    } else {
        m_emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
        m_emotionSwitchBtn->setTag(0);
        current->becomeFirstResponder();
        EmotionWindow::dismiss();
    }
}

// Inserts the emotion's name as text at the remembered caret. It goes in whole or not at all,
// since a name cut at the limit would no longer be that emotion's name.
void VLPublishNoticeViewController::selectEmotionName(const std::string& name)
{
    if (pureContentLength() + utf16Length(name) > kContentLimit) {
        ToastChannel::show(kContentLimitToast);
        return;
    }
    std::string text = m_contentView->text();
    std::size_t length = utf16Length(text);
    std::size_t at = std::min(m_cursorLocation, length);
    text = replaceUtf16Range(text, { at, 0 }, name).value_or(text + name);
    m_curEditType = 2;
    // With the caret at 4 and a name of 3 units, the new caret is 7, right behind the emotion.
    m_lastCursorLocation = at + utf16Length(name);
    setContent(std::move(text), m_contentView->attachmentViews(), m_lastCursorLocation);
    updateContentHint();
    layoutContentBox();
}

// Removes the last character of the whole text, wherever the caret is, and leaves the caret at the
// end.
void VLPublishNoticeViewController::deleteEmotion()
{
    std::string text = m_contentView->text();
    if (text.empty())
        return;
    TextRange last = lastCharacterRange(text);
    auto views = m_contentView->attachmentViews();
    // The last replacement character belongs to the last view, so the two must go together.
    if (utf16Substring(text, last) == TextView::kAttachmentCharacter && !views.empty())
        views.pop_back();
    text = replaceUtf16Range(text, last, "").value_or(text);
    m_curEditType = 2;
    setContent(std::move(text), std::move(views), std::string::npos);
    updateContentHint();
    layoutContentBox();
    // Has to follow setContent, because it compares the records with the views now in the box.
    bringRecordsInLineWithText();
}

// Decides on an edit before it happens. Text that is too long is cut to what fits and put in by
// hand, and the method then returns false so that the edit isn't applied a second time.
bool VLPublishNoticeViewController::shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text)
{
    if (&textView == m_titleView.get() || &textView == m_sourceView.get()) {
        bool isTitle = &textView == m_titleView.get();
        if (isTitle && text == "\n") {
            textView.resignFirstResponder();
            return false;
        }
        std::size_t limit = isTitle ? kTitleLimit : kSourceLimit;
        const char* toast = isTitle ? "通知标题最多输入30字" : "通知来源最多输入15字";
        std::size_t length = utf16Length(textView.text());
        // Capped so that the unsigned subtraction below cannot wrap around.
        std::size_t replaced = std::min(range.length, length);
        std::size_t incoming = utf16Length(text);
        if (length - replaced + incoming <= limit)
            return true;
        // With a limit of 30, a title of 28 units and 5 units pasted without a selection, the room
        // is 2, so the first two units go in and the toast appears.
        std::size_t room = length - replaced < limit ? limit - (length - replaced) : 0;
        std::string fitted = utf16Prefix(text, room);
        if (auto edited = replaceUtf16Range(textView.text(), range, fitted)) {
            textView.setText(*edited);
            textView.setSelectedRange({ range.location + utf16Length(fitted), 0 });
        }
        ToastChannel::show(toast);
        // Called by hand so that the title hint follows the new text.
        textViewDidChange(textView);
        return false;
    }
    if (text.empty()) {
        // Deleting is allowed at any length. The flag tells textViewDidChange that pictures may
        // have gone with the text.
        m_lastCharecterIsDelete = true;
        return true;
    }
    m_lastCharecterIsDelete = false;
    // A pending edit type lets exactly one change through unchecked and is used up by it.
    if (m_curEditType != 0) {
        m_curEditType = 0;
        return true;
    }
    std::size_t pure = pureContentLength();
    if (pure >= kContentLimit) {
        ToastChannel::show(kContentLimitToast);
        return false;
    }
    std::size_t replaced = std::min(range.length, utf16Length(textView.text()));
    // The selection is capped at the pure length because it may also cover pictures and breaks,
    // which that length leaves out.
    if (pure - std::min(pure, replaced) + utf16Length(text) <= kContentLimit)
        return true;
    // At 4998 of 5000 units, pasting 5 without a selection keeps the first 2.
    std::string fitted = utf16Prefix(text, kContentLimit - pure);
    std::string current = textView.text();
    // Views of pictures inside the replaced range must leave with their characters. If the range
    // covers the second and third picture, `before` is 1 and `inRange` is 2, so slots 1 and 2 are
    // erased.
    std::size_t before = picturesBefore(current, range.location);
    std::size_t inRange = picturesBefore(current, range.end()) - before;
    auto views = m_contentView->attachmentViews();
    views.erase(views.begin() + static_cast<std::ptrdiff_t>(before), views.begin() + static_cast<std::ptrdiff_t>(before + inRange));
    std::string edited = replaceUtf16Range(current, range, fitted).value_or(current);
    m_curEditType = 2;
    setContent(std::move(edited), std::move(views), range.location + utf16Length(fitted));
    ToastChannel::show(kContentLimitToast);
    updateContentHint();
    layoutContentBox();
    return false;
}

void VLPublishNoticeViewController::textViewDidChange(TextView& textView)
{
    if (&textView == m_titleView.get()) {
        NoticeFormParts::cutToLimit(textView, kTitleLimit, "通知标题最多输入30字");
        m_titleHint->setText(textView.text().empty() ? kTitleHint : "");
        return;
    }
    if (&textView == m_sourceView.get()) {
        NoticeFormParts::cutToLimit(textView, kSourceLimit, "通知来源最多输入15字");
        return;
    }
    updateContentHint();
    layoutContentBox();
    // Runs after the change because only now does the box show which pictures are left.
    if (m_lastCharecterIsDelete)
        bringRecordsInLineWithText();
}

void VLPublishNoticeViewController::updateContentHint() { m_contentHint->setText(m_contentView->text().empty() ? kContentHint : ""); }

void VLPublishNoticeViewController::textViewDidBeginEditing(TextView& textView)
{
    // emotionSwitchAction uses this to give the focus back to the right text view.
    m_curTextView = std::static_pointer_cast<TextView>(textView.shared_from_this());
    Size screen = Screen::main().bounds().size;
    if (&textView == m_contentView.get()) {
        m_emotionHead->setHidden(false);
        return;
    }
    m_emotionHead->setHidden(true);
    if (&textView == m_sourceView.get())
        m_scrollView->setContentOffset({ 0, std::max(0.0, m_bottomPart->frame().y() + 298 + 64 - screen.height + 50) }, true);
    else
        m_scrollView->setContentOffset({ 0, 0 }, true);
}

void VLPublishNoticeViewController::textViewDidChangeSelection(TextView& textView)
{
    if (&textView == m_contentView.get())
        m_cursorLocation = textView.selectedRange().location;
}

// Fits the box to its content, moves the part below it and scrolls to keep the caret in view. The
// box frame must be set first, since the bottom part is placed 50 below its new edge.
void VLPublishNoticeViewController::layoutContentBox()
{
    Size screen = Screen::main().bounds().size;
    Rect box = m_contentView->frame();
    double height = std::max(m_contentView->contentSize().height, kContentMinHeight);
    m_contentView->setFrame({ box.x(), box.y(), box.width(), height });
    Rect bottom = m_bottomPart->frame();
    m_bottomPart->setFrame({ bottom.x(), m_contentView->frame().maxY() + 50, bottom.width(), bottom.height() });
    if (height > kContentMinHeight)
        m_scrollView->setContentSize({ screen.width, m_bottomPart->frame().y() + 298 + 50 });
    // With the caret's lower edge at 200, the box at 150 and a screen 667 high, this is 648;
    // adding 64 gives 712, past the screen, so the page scrolls to 95.
    double caretBottom = m_contentView->caretRect().maxY() + m_contentView->frame().y() + 298;
    if (caretBottom + 64 >= screen.height)
        m_scrollView->setContentOffset({ 0, caretBottom + 64 - screen.height + 50 }, true);
    else
        m_scrollView->setContentOffset({ 0, 0 }, true);
}

}
