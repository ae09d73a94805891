/*
 * Runs the older form for publishing a notice, adding rows for source, receivers and signature to
 * the base publish screen. On loading it asks for the class list, which dataComplete turns into
 * classData; the chooser works on that list and returnSelectClassInfo stores what was picked.
 * sendBtnClick checks the input, claims the sending state and posts the notice. Both requests
 * answer through dataComplete and dataFailed, where the tag separates them and finishSending must
 * release the state before a publish reply is handled.
 */
#include "notices/older/ReleaseNoticeViewController.h"

#include "core/requests/NoticeRequest.h"
#include "notices/NoticeFormParts.h"
#include "notices/older/NoticeDealService.h"

#include "core/network/ResponseEnvelope.h"
#include "core/requests/GetClassListService.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace vorlo {

namespace {

std::string releaseFormText(const char* key) { return Bundle::localizedString(key, key); }

// A row of the form: a grey line above, a caption on the left.
std::shared_ptr<View> releaseFormRow(double y, double width, const std::string& caption)
{
    auto row = std::make_shared<View>(Rect { 0, y, width, 40 });
    auto line = std::make_shared<View>(Rect { 10, 0, width - 20, 1 });
    line->setBackgroundColor(UITool::mainGrayColor());
    row->addSubview(line);
    auto label = std::make_shared<Label>(Rect { 15, 1, 70, 39 });
    label->setFont(Font::systemFont(15));
    label->setText(caption);
    row->addSubview(label);
    return row;
}

}

ReleaseNoticeViewController::ReleaseNoticeViewController(std::string title)
    : PublishViewController("ReleaseNoticeViewController")
{
    strTitle = std::move(title);
}

// shared_from_this needs a shared_ptr that already owns the screen, so this must not be called
// from the constructor.
std::weak_ptr<ReleaseNoticeViewController> ReleaseNoticeViewController::weakRelease()
{
    return std::static_pointer_cast<ReleaseNoticeViewController>(shared_from_this());
}

void ReleaseNoticeViewController::initUiView()
{
    // The rows are built first, so sourceInput, btnSelect and btnSignIn already exist when the
    // base's initUiView runs.
    buildTargetRows();
    PublishViewController::initUiView();
}

void ReleaseNoticeViewController::buildTargetRows()
{
    const double w = Screen::main().size().width;
    // The rows follow the content editor, or start at 220 without one. Each is 40 high, so 220
    // gives rows at 220, 260 and 300, and the picture button goes to 350, 10 below the last row.
    const double top = textViewContent ? textViewContent->frame().maxY() + 8 : 220;
    auto source = releaseFormRow(top, w, "来源：");
    // The tag is how the shared text view callbacks recognise the source editor and apply its own
    // limit.
    sourceInput = makeEditor({ 80, 3, w - 95, 34 }, kSourceTag);
    source->addSubview(sourceInput);

    auto targets = releaseFormRow(top + 40, w, "发布对象");
    btnSelect = std::make_shared<Button>(ButtonType::Custom, Rect { 90, 1, w - 105, 39 });
    btnSelect->setTitle("请选择", ControlState::Normal);
    btnSelect->setTitleColor(Color::white(0.6), ControlState::Normal);
    btnSelect->titleLabel()->setFont(Font::systemFont(15));
    btnSelect->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
    targets->addSubview(btnSelect);

    auto sign = releaseFormRow(top + 80, w, "署名");
    btnSignIn = std::make_shared<Button>(ButtonType::Custom, Rect { w - 45, 6, 28, 28 });
    btnSignIn->setImage(Image::imageNamed("choose_02"), ControlState::Normal);
    // Tag 0 with choose_02 is the signed state: the user's name is added to the source on sending.
    btnSignIn->setTag(0);
    sign->addSubview(btnSignIn);

    for (const auto& row : { source, targets, sign })
        scrollView->addSubview(row);
    if (btnAddPicture) {
        const Rect at = btnAddPicture->frame();
        btnAddPicture->setFrame({ at.x(), top + 130, at.width(), at.height() });
    }
    if (bottomView)
        bottomView->setHidden(true);

    // The screen owns the buttons and the buttons own these handlers; a strong pointer here would
    // form a cycle and keep the screen alive.
    auto weak = weakRelease();
    btnSelect->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->btnClickAction();
    }, ControlEvent::TouchUpInside);
    btnSignIn->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->btnSignInAction();
    }, ControlEvent::TouchUpInside);
}

void ReleaseNoticeViewController::viewDidLoad()
{
    // The base has to load first, since sourceInput is used below and must exist by then. Likewise
    // the class list service must be created before createClassData uses it.
    PublishViewController::viewDidLoad();
    auto self = weakRelease().lock();
    m_getClassListService = std::make_shared<GetClassListService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    isSignIn = 0;
    sourceInput->setText(UserInfo::sharedUserInfo()->schoolName);
    sourceInput->setDelegate(std::shared_ptr<TextViewDelegate>(self, static_cast<TextViewDelegate*>(self.get())));
    createClassData();
}

void ReleaseNoticeViewController::viewWillAppear(bool animated)
{
    PublishViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void ReleaseNoticeViewController::viewWillDisappear(bool animated)
{
    PublishViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

// A list that is already filled is kept, with its selection states. Otherwise it is reset to an
// empty array, because dataComplete appends to it.
void ReleaseNoticeViewController::createClassData()
{
    if (classData.is_array() && !classData.empty())
        return;
    classData = Json::array();
    auto user = UserInfo::sharedUserInfo();
    m_getClassListService->getService(NoticeRequest::deviceDigest(), user->userId, user->userType, user->schoolId);
}

void ReleaseNoticeViewController::btnClickAction()
{
    tapBegin();
    NoticeFormParts::pushReceiversChooser(*this, classData, selectClassIds, selectTeacher,
        std::static_pointer_cast<ReleaseNoticeDelegate>(weakRelease().lock()));
}

void ReleaseNoticeViewController::returnSelectClassInfo(const Json& info)
{
    // The chooser's copy carries the changed selection, so it replaces classData for the next
    // opening; an answer without an array leaves the old list in place.
    if (json::member(info, "selectClassData").is_array())
        classData = json::member(info, "selectClassData");
    selectClassCount = json::intValue(info, "selectCount");
    selectClassIds = json::description(info, "selectClassId");
    selectTeacher = json::member(info, "selectTeacher");
    selectMember = json::member(info, "isAllMember");
    // A selectTeacher value of 0 counts as one more target: a selectCount of 2 then shows 3, and a
    // selectCount of 0 still passes the check for at least one target in sendBtnClick.
    if (json::integerValue(selectTeacher) == 0)
        ++selectClassCount;
    btnSelect->setTitle(format("共计%d个对象", selectClassCount), ControlState::Normal);
    btnSelect->setTitleColor(Color::black(), ControlState::Normal);
}

// The tag and isSignIn change together and stay equal. The first tap turns 0 into 1, shows
// choose_01 and leaves the user's name out of the source.
void ReleaseNoticeViewController::btnSignInAction()
{
    bool on = btnSignIn->tag() != 0;
    btnSignIn->setTag(on ? 0 : 1);
    btnSignIn->setImage(Image::imageNamed(on ? "choose_02" : "choose_01"), ControlState::Normal);
    isSignIn = on ? 0 : 1;
}

bool ReleaseNoticeViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    const int tag = textView.tag();
    // Title and source are single-line fields, so return closes the keyboard there, while the
    // content editor accepts line breaks.
    if (text == "\n" && (tag == 0 || tag == kSourceTag)) {
        textView.resignFirstResponder();
        return false;
    }
    const std::size_t length = utf16Length(textView.text());
    const std::size_t limit = tag == 0 ? kTitleLimit : tag == kSourceTag ? kSourceLimit : kContentLimit;
    // The length is the one before the edit, so an edit at exactly the limit still passes and
    // textViewDidChange deals with the excess. Deletions have an empty text and must pass, or a
    // text over the limit could not be shortened.
    if (length > limit && !text.empty()) {
        ToastChannel::show(tag == 0 ? kTitleLimitToast : tag == kSourceTag ? kSourceLimitToast : kContentLimitToast);
        return false;
    }
    return true;
}

void ReleaseNoticeViewController::textViewDidChange(TextView& textView)
{
    // The source editor returns before updateHint, which is run only for the title and content.
    if (textView.tag() == kSourceTag) {
        NoticeFormParts::cutToLimit(textView, kSourceLimit, kSourceLimitToast);
        return;
    }
    updateHint(textView);
    if (textView.tag() == 0)
        NoticeFormParts::cutToLimit(textView, kTitleLimit, kTitleLimitToast);
    else
        NoticeFormParts::cutToLimit(textView, kContentLimit, kContentLimitToast);
}

void ReleaseNoticeViewController::selectEmotionName(const std::string& name)
{
    PublishViewController::selectEmotionName(name);
    // The cut has to follow the base call, so that it measures the text with the new emotion in
    // it.
    cutEditedTextAfterEmotion(kContentLimit, kContentLimitToast);
}

// Stops at the first failed check with a toast, in this order: receivers, title, content, then the
// two lengths. Nothing is sent before all have passed.
void ReleaseNoticeViewController::sendBtnClick()
{
    if (isThreadRunning())
        return;
    PublishViewController::sendBtnClick();
    if (selectClassCount < 1) {
        ToastChannel::show(kNoTarget);
        return;
    }
    // The texts are copied into the members before checkPublishContent and the length checks, so a
    // failed check still leaves them updated.
    txtTitle = textViewTitle->text();
    txtContent = textViewContent->text();
    std::vector<std::shared_ptr<const Image>> files;
    if (uploadImage)
        files.push_back(uploadImage);
    if (txtTitle.empty()) {
        ToastChannel::show(releaseFormText("TOAST_NO_TITLE"));
        return;
    }
    if (!checkPublishContent()) {
        ToastChannel::show(releaseFormText("TOAST_NO_CONTENT"));
        return;
    }
    if (utf16Length(txtTitle) > kTitleLimit) {
        ToastChannel::show(kTitleLimitToast);
        return;
    }
    if (utf16Length(txtContent) > kContentLimit) {
        ToastChannel::show(kContentLimitToast);
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    std::string source = sourceInput->text();
    // isSignIn 0 means signed: source "A" and user name "B" are sent as "A(B)".
    if (isSignIn == 0)
        source += format("(%@)", user->userName);
    // The sending state is claimed only after every check, so a refused form does not stay locked;
    // from here on, finishSending in the reply handlers has to release it.
    if (!startSending())
        return;
    activityView->start("正在发布……");
    NoticeDealService::Notice notice { selectMember, selectTeacher, selectClassIds, txtTitle, txtContent, 1 };
    // The request holds this delegate once it is out; until then it is held here.
    auto delegate = sendDelegate();
    std::make_shared<NoticeDealService>(delegate)->publishNotice(NoticeRequest::deviceDigest(), user->userId, user->userType, user->userName, user->userId,
        user->classId, user->schoolId, notice, source, files);
}

void ReleaseNoticeViewController::dataComplete(const Json& result, int tag)
{
    long long code = json::integerValue(result, "result");
    if (tag == GetClassListService::classListTag) {
        const Json& classes = json::member(result, "resultInfo");
        if (code == 5)
            ToastChannel::show(kSignedElsewhere);
        if (!ResponseEnvelope::hasSuccessResult(result) || !classes.is_array())
            return;
        // Each record is copied because result is const and selectState has to be added. Entries
        // that are not objects are skipped, since a key cannot be set on them.
        for (Json record : classes) {
            if (!record.is_object())
                continue;
            record["selectState"] = 1;
            classData.push_back(record);
        }
        return;
    }
    // The tag is tested first, so a reply to another request cannot end a publish that is still
    // out. A publish reply is dropped when finishSending returns false.
    if (tag != NoticeDealService::publishTag || !finishSending())
        return;
    activityView->stop();
    if (ResponseEnvelope::hasSuccessResult(result)) {
        finishPublished();
        return;
    }
    ToastChannel::show(code == 5 ? kSignedElsewhere : kRefused);
}

void ReleaseNoticeViewController::dataFailed(const Json&, int tag)
{
    // The same order of tests keeps a failed class list request from ending a publish; the toast
    // below is shown for either request.
    if (tag == NoticeDealService::publishTag && finishSending())
        activityView->stop();
    ToastChannel::show(kFailed);
}

}
