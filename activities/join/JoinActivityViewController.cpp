/*
 * Lets the user compose a work for an activity and sends it, with the activity type choosing which
 * controls are built and which commit path runs. Photos, a recorded video and text gather in
 * member state until the submit button is tapped. From there dataComplete drives a chain in which
 * each successful answer starts the next request: signing, the uploads, then the commit. One held
 * submission spans that chain; answers arriving when it is not held are ignored, and a failure
 * ends it so the user can submit again with the same content.
 */
#include "activities/join/JoinActivityViewController.h"

#include "activities/ActivityRequest.h"
#include "activities/ActivityService.h"

#include "core/StringUtil.h"
#include "core/media/ImageUtils.h"
#include "core/network/RequestTag.h"
#include "core/network/ResponseEnvelope.h"
#include "core/requests/BrowserPhoto.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/upload/OssService.h"
#include "widgets/forms/PickedPhotos.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/text/EmotionWindow.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Asset.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <system_error>

namespace vorlo {

namespace {

constexpr const char* kJoinPageName = "参加活动";
constexpr const char* kJoinPictureType = "image/jpg";
constexpr const char* kJoinVideoType = "video/mpeg4";
constexpr const char* kJoinTooLong = "内容最多输入140字";
constexpr double kJoinTile = 80;
// The 80-point tiles step by 90, which leaves a gap of 10: three photos start at x = 10, 100 and
// 190.
constexpr double kJoinTileStep = 90;

// One entry of the signing request. The content type given here is the same constant later passed
// with the upload of that object.
Json joinObjectKey(const std::string& name, const char* contentType) { return { { "name", name }, { "contentType", contentType } }; }

std::shared_ptr<Label> joinLabel(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

}

// Builds the view tree and fills the owner's view fields, which initView then relies on. The text
// views are added after their grey background and the hint after the editor, since later subviews
// draw on top.
Nib::Objects JoinActivityViewController::buildJoinForm(JoinActivityViewController& owner)
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    auto root = std::make_shared<View>(Rect { 0, 0, w, screen.height });
    root->setBackgroundColor(Color::whiteColor());
    owner.scrollView = std::make_shared<ScrollView>(Rect { 0, 0, w, screen.height - 44 });
    root->addSubview(owner.scrollView);
    owner.contentBg = std::make_shared<ImageView>(Rect { 10, 10, w - 20, 130 });
    owner.contentBg->setBackgroundColor(Color::rgb(247, 247, 247));
    owner.textViewContent = PublishEditingViewController::makeEditor({ 10, 10, w - 20, 130 }, 1);
    owner.contentHint = PublishEditingViewController::makeHintLabel({ 15, 18, w - 30, 20 });
    owner.contentHint->setText("说点什么吧");
    owner.btnAddPicture = std::make_shared<Button>(ButtonType::Custom, Rect { 10, 160, kJoinTile, kJoinTile });
    owner.btnAddPicture->setBackgroundImage(Image::imageNamed("add-pic-btn"), ControlState::Normal);
    auto tip = joinLabel({ 10, 280, w - 20, 40 }, 12, Color::white(0.6));
    tip->setNumberOfLines(0);
    tip->setText("最多上传3张照片，配上情景文字，文字描述不超过140个字。");
    owner.setTipLabel(tip);
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(owner.contentBg), std::shared_ptr<View>(owner.textViewContent),
             std::shared_ptr<View>(owner.contentHint), std::shared_ptr<View>(owner.btnAddPicture), std::shared_ptr<View>(tip) })
        owner.scrollView->addSubview(view);
    // The emotion bar starts just below the bottom edge of the screen, at y = screen height, so it
    // is out of sight at first.
    owner.emotionHead = std::make_shared<View>(Rect { 0, screen.height, w, PublishEditingViewController::emotionBarHeight });
    owner.emotionHead->setBackgroundColor(Color::rgb(239, 239, 244));
    owner.emotionSwitchBtn = std::make_shared<Button>(ButtonType::Custom, Rect { w - 45, 5, 30, 30 });
    owner.emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    owner.emotionHead->addSubview(owner.emotionSwitchBtn);
    return { root };
}

namespace {

// A photo's object name; names made within one clock tick get a counter so that no two photos of a
// submission share an object.
std::string joinPhotoName(const std::vector<std::string>& taken)
{
    // Each attempt is built from the first name, so suffixes don't pile up: if "x.jpg" is taken,
    // "x_1.jpg" is tried, then "x_2.jpg". Cutting four characters drops the extension before the
    // counter goes in.
    const std::string made = StringUtil::createImageOrVideoName("activity", "/activity", 0);
    std::string name = made;
    for (int n = 1; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n)
        name = made.substr(0, made.size() - 4) + "_" + std::to_string(n) + ".jpg";
    return name;
}

// The size of the file in units of 1048576 bytes, so 3145728 bytes give 3.0. The error_code
// overload doesn't throw, and a file that can't be read counts as 0.
double joinFileMegabytes(const std::filesystem::path& file)
{
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    return error ? 0.0 : static_cast<double>(bytes) / 1048576.0;
}

}

// The id stays as the JSON value it came as: it keys the send ledger and is read as an integer
// when the work is committed. The layout is registered here so that its builder exists before the
// view is loaded by name.
JoinActivityViewController::JoinActivityViewController(Json activityId, int activityType)
    : PublishViewController(kNibName)
    , m_activityId(std::move(activityId))
    , m_activityType(activityType)
{
    registerLayout();
}

JoinActivityViewController::~JoinActivityViewController() = default;

void JoinActivityViewController::registerLayout()
{
    if (!Nib::exists(kNibName))
        Nib::registerBuilder<JoinActivityViewController>(kNibName, [](JoinActivityViewController& owner) { return buildJoinForm(owner); });
}

// Needs the screen to be owned by a shared_ptr already, so it can't be used in the constructor;
// the services that take it as delegate are therefore made in initData.
std::shared_ptr<JoinActivityViewController> JoinActivityViewController::self()
{
    return std::static_pointer_cast<JoinActivityViewController>(shared_from_this());
}

void JoinActivityViewController::viewDidLoad()
{
    PublishViewController::viewDidLoad();
    initView();
    initData();
}

// The analytics page view begun here is ended in viewWillDisappear under the same name, so the two
// calls have to stay paired.
void JoinActivityViewController::viewWillAppear(bool animated)
{
    PublishViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kJoinPageName);
}

void JoinActivityViewController::viewWillDisappear(bool animated)
{
    PublishViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kJoinPageName);
}

// Adapts the shared form to the activity type. Types 0 and 1 get a caption under the add button,
// type 1 also the record-again button and the duration label, and type 2 a panel over the picture
// area. The widgets a type doesn't use stay null, which is why later code tests them first.
void JoinActivityViewController::initView()
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    titleLabel()->setText(kJoinPageName);
    curTextView = textViewContent;
    addRightButtonWithSourceImage("activity_submit");
    activityView->setFrame(view()->frame());
    btnDeleteImage->setHidden(true);
    const Rect add = btnAddPicture->frame();
    // The add button moves along the row as photos come in, so its original top is kept as the
    // fixed row position for the tiles.
    m_addTop = add.minY();
    if (m_activityType == 0 || m_activityType == 1) {
        m_addType = joinLabel({ 10, add.maxY(), add.width(), 30 }, 12, Color::white(0.6));
        m_addType->setTextAlignment(TextAlignment::Center);
        m_addType->setText(m_activityType == 0 ? "添加照片" : "添加视频");
        scrollView->addSubview(m_addType);
    }
    if (m_activityType == 1) {
        if (m_tipLabel)
            m_tipLabel->setText("视频时长在30秒以内，配上情景文字，文字描述不超过140个字。要求光线明亮，无明显晃动。");
        // Centred on the add button's height: with the button at y 160 and 80 high, the top is 160
        // + 40 - 15 = 185 for a height of 30.
        m_againBt = std::make_shared<Button>(ButtonType::Custom, Rect { w - 90, add.minY() + add.height() / 2 - 15, 80, 30 });
        m_againBt->setBackgroundColor(Color::rgb(30, 210, 160));
        m_againBt->layer()->setCornerRadius(15);
        m_againBt->setTitle("重拍一次", ControlState::Normal);
        m_againBt->setTitleColor(Color::whiteColor(), ControlState::Normal);
        m_againBt->titleLabel()->setFont(Font::systemFont(12));
        m_againBt->setHidden(true);
        auto record = weakCall(&JoinActivityViewController::startRecordVideo);
        m_againBt->addTarget([record](Control&) { record(); }, ControlEvent::TouchUpInside, this);
        m_videoTime = joinLabel({ 100, m_againBt->frame().minY(), 200, m_againBt->frame().height() }, 12, Color::white(0.4));
        m_videoTime->setText("时长:0″ 大小:0M");
        m_videoTime->setHidden(true);
        scrollView->addSubview(m_againBt);
        scrollView->addSubview(m_videoTime);
    }
    if (m_activityType == 2) {
        // Starts 15 above the add button, at y = 145, and reaches the bottom of the screen. Being
        // added last, it covers the add button and the tip, which a text-only work doesn't need.
        auto panel = std::make_shared<View>(Rect { 0, add.minY() - 15, w, screen.height - (add.minY() - 15) });
        panel->setBackgroundColor(Color::rgb(236, 236, 236));
        auto label = joinLabel({ 10, 10, w - 20, 40 }, 13, Color::white(0.6));
        label->setNumberOfLines(0);
        label->setText("阐述您的观点，表达您的立场，写下您想说的话，文字描述不超过140个字。");
        panel->addSubview(label);
        scrollView->addSubview(panel);
    }
    // Must come after the subviews above are in place, so that the emotion bar isn't hidden behind
    // them when it slides up.
    view()->bringSubviewToFront(emotionHead);
}

void JoinActivityViewController::initData()
{
    auto delegate = std::static_pointer_cast<BaseServiceDelegate>(self());
    m_activityServ = std::make_shared<ActivityService>(delegate);
    m_ossService = std::make_shared<OssService>(delegate);
    m_photoArr.clear();
    m_selectedAssetURLs.clear();
}

// The add button records for type 1, opens the photo choice for type 0 and does nothing for other
// types.
void JoinActivityViewController::btnAddPictureAction(Button&)
{
    if (m_activityType == 1) {
        startRecordVideo();
        return;
    }
    if (m_activityType != 0)
        return;
    tapBegin();
    // The photo-source pop: a photo taken with the camera, or library photos with those chosen
    // before preselected.
    if (const auto& show = AppSeams::shared().showSelectPhotoPopWithChosen)
        show(shared_from_this(), weakSelf<SelectPhotoPopDelegrate>(), static_cast<int>(maxPhotos), m_selectedAssetURLs, true);
}

// Takes over the picked photos. No list leaves the current choice alone, while an empty library
// result clears it. Results of another type are appended to what is there, so with two photos
// present and two more arriving, the first new one is kept and the second dropped at the limit of
// three.
void JoinActivityViewController::selectComplete(const std::optional<std::vector<PickedPhoto>>& list, int resultType)
{
    if (!list)
        return;
    if (resultType == resultLibrary) {
        // A library pick is the whole choice again: camera photos taken before go too.
        m_photoArr.clear();
        m_selectedAssetURLs.clear();
        // The URLs of library photos are remembered so that the next opening of the picker can
        // preselect them.
        for (const auto& photo : *list)
            if (const auto* asset = PickedPhotos::assetOf(photo); asset && *asset)
                m_selectedAssetURLs.push_back((*asset)->url());
    }
    for (const auto& photo : *list)
        if (m_photoArr.size() < maxPhotos)
            m_photoArr.push_back(photo);
    updateViewsFrameByPhotoAmount();
}

// Rebuilds the whole photo row from m_photoArr. It has to run after each change of that list,
// because the tiles match it by position and their handlers capture the index they were built
// with.
void JoinActivityViewController::updateViewsFrameByPhotoAmount()
{
    for (const auto& tile : m_selectImageViews)
        tile->removeFromSuperview();
    m_selectImageViews.clear();
    // The handlers hold the screen weakly: the screen owns the tiles and the tiles own the
    // handlers, so a strong pointer would form a cycle and the screen would never be freed.
    std::weak_ptr<JoinActivityViewController> weak = self();
    for (std::size_t i = 0; i < m_photoArr.size(); ++i) {
        const int index = static_cast<int>(i);
        auto tile = std::make_shared<ImageView>(Rect { 10 + kJoinTileStep * static_cast<double>(i), m_addTop, kJoinTile, kJoinTile });
        tile->setContentMode(ContentMode::ScaleAspectFill);
        tile->setClipsToBounds(true);
        tile->setTag(index);
        tile->setUserInteractionEnabled(true);
        tile->setImage(PickedPhotos::thumbnail(m_photoArr[i]));
        tile->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, index](GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->tapToShowFullImage(index);
        }));
        auto remove = std::make_shared<Button>(ButtonType::Custom, Rect { 45, 5, 30, 30 });
        remove->setImage(Image::imageNamed("album-del-icon"), ControlState::Normal);
        remove->setTag(index);
        remove->addTarget([weak, index](Control&) {
            if (auto screen = weak.lock())
                screen->deleteImageAction(index);
        }, ControlEvent::TouchUpInside, this);
        tile->addSubview(remove);
        scrollView->addSubview(tile);
        m_selectImageViews.push_back(tile);
    }
    // With three photos the add button and its caption disappear; deleting one brings them back
    // through the same rebuild.
    const bool full = m_photoArr.size() >= maxPhotos;
    btnAddPicture->setHidden(full);
    if (m_addType)
        m_addType->setHidden(full);
    if (full)
        return;
    // The add button takes the next free slot: with two photos, x = 10 + 90 * 2 = 190.
    const double x = 10 + kJoinTileStep * static_cast<double>(m_photoArr.size());
    btnAddPicture->setFrame({ x, m_addTop, kJoinTile, kJoinTile });
    if (m_addType)
        m_addType->setFrame({ x, m_addTop + kJoinTile, kJoinTile, 30 });
}

// Removes one photo and closes the gap by rebuilding the row. An index outside the list is
// ignored.
void JoinActivityViewController::deleteImageAction(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_photoArr.size())
        return;
    // A library photo also leaves the remembered URLs, or the picker would preselect it again. A
    // photo without an asset has no URL to remove.
    if (const auto* asset = PickedPhotos::assetOf(m_photoArr[static_cast<std::size_t>(index)]); asset && *asset)
        std::erase(m_selectedAssetURLs, (*asset)->url());
    m_photoArr.erase(m_photoArr.begin() + index);
    updateViewsFrameByPhotoAmount();
}

// Opens one photo in the browser, using its tile as the source view. m_selectImageViews runs
// parallel to m_photoArr, so the one range check covers both.
void JoinActivityViewController::tapToShowFullImage(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_photoArr.size())
        return;
    const PickedPhoto& photo = m_photoArr[static_cast<std::size_t>(index)];
    auto image = PickedPhotos::fullScreenImage(photo);
    if (!PickedPhotos::assetOf(photo))
        image = ImageUtils::scaleImage(image);
    BrowserPhoto shown;
    shown.image = image;
    shown.setSrcImageView(m_selectImageViews[static_cast<std::size_t>(index)]);
    // The tile shows the larger picture from now on, until the next rebuild sets the thumbnail
    // again.
    m_selectImageViews[static_cast<std::size_t>(index)]->setImage(image);
    if (const auto& browse = AppSeams::shared().showPhotoBrowser)
        browse({ shown }, 0, false);
}

// Opens the capture screen with the recording limit and this screen as its opener; a finished
// recording comes in through didFinishRecorde. The add button, the record-again button and a tap
// on the video tile all lead here.
void JoinActivityViewController::startRecordVideo()
{
    ScreenArgs args(Json { { "crameTime", recordSeconds } });
    args.setOpener<RecordeVideoDelegate>(std::static_pointer_cast<RecordeVideoDelegate>(self()));
    AppSeams::shared().screens.push(*this, "CaptureViewController", args);
}

// Stores the recording and shows it in place of the add button. A second recording overwrites the
// path, the name and the still of the first, so one video at most is submitted.
void JoinActivityViewController::didFinishRecorde(const std::filesystem::path& url, const std::string& fileName, double totalDuration)
{
    m_mp4 = url;
    m_videoName = fileName;
    const Rect add = btnAddPicture->frame();
    auto still = ImageUtils::getVideoImage(url);
    // The tile is made on the first recording and reused afterwards; building it again would stack
    // a second one over the old.
    if (!selectImageView) {
        selectImageView = std::make_shared<ImageView>();
        selectImageView->setUserInteractionEnabled(true);
        auto record = weakCall(&JoinActivityViewController::startRecordVideo);
        selectImageView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([record](GestureRecognizer&) { record(); }));
        auto mark = std::make_shared<ImageView>(Rect { 15, 15, 50, 50 });
        mark->setImage(Image::imageNamed("album-video-icon"));
        selectImageView->addSubview(mark);
    }
    selectImageView->setFrame(add);
    // This still is more than a preview: putCover uploads the image found on this tile as the
    // video's cover. If no still can be read from the file the tile stays blank, and the
    // submission later fails at the cover step.
    selectImageView->setImage(still ? ImageUtils::scaleImage(still, Size { add.width(), add.width() }) : nullptr);
    scrollView->addSubview(selectImageView);
    btnAddPicture->setHidden(true);
    // Centres the 20-point delete button on the tile's top right corner: for a tile from (10, 160)
    // to (90, 240) its frame starts at (80, 150).
    btnDeleteImage->setFrame({ add.maxX() - 10, add.minY() - 10, 20, 20 });
    btnDeleteImage->setHidden(false);
    scrollView->addSubview(btnDeleteImage);
    if (m_againBt)
        m_againBt->setHidden(false);
    if (m_videoTime) {
        m_videoTime->setHidden(false);
        // A recording of 12.34 seconds and 3145728 bytes reads "时长:12.3秒 大小:3.0M".
        m_videoTime->setText(format("时长:%.1f秒 大小:%.1fM", totalDuration, joinFileMegabytes(url)));
    }
}

// Drops the recording and brings the add button back. The empty path is what tells commitVideo
// that there is no video, so a text left in the editor is then sent alone.
void JoinActivityViewController::btnDeleteAction()
{
    if (selectImageView)
        selectImageView->removeFromSuperview();
    btnDeleteImage->removeFromSuperview();
    btnAddPicture->setHidden(false);
    m_mp4.clear();
    m_videoName.clear();
}

bool JoinActivityViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& replacement)
{
    if (replacement == "\n") {
        textView.resignFirstResponder();
        hideEmotionHead();
        return true;
    }
    // The limit counts UTF-16 units, so a character outside the basic plane, as many emoji are,
    // takes two. At 140 further input is refused, but an empty replacement, a deletion, still
    // passes.
    if (utf16Length(textView.text()) >= textLimit && !replacement.empty()) {
        textView.setText(utf16Prefix(textView.text(), textLimit));
        ToastChannel::show("最多输入140字");
        return false;
    }
    return true;
}

// Keeps the hint in step with the text and catches what the check before the change lets through:
// pasting 10 characters into 135 is allowed there, and the resulting 145 are cut to 140 here.
void JoinActivityViewController::textViewDidChange(TextView& textView)
{
    if (textView.text().empty()) {
        contentHint->setText("说点什么吧");
        return;
    }
    contentHint->setText({});
    if (utf16Length(textView.text()) > textLimit) {
        textView.setText(utf16Prefix(textView.text(), textLimit));
        ToastChannel::show(kJoinTooLong);
    }
}

// An emotion goes in whole or not at all: 138 units plus an emotion of 4 would make 142, so the
// text stays unchanged instead of being cut in the middle of the emotion.
void JoinActivityViewController::selectEmotionName(const std::string& name)
{
    std::string text = EmotionWindow::insertEmotion(textViewContent->text(), cursorLocation, name);
    if (utf16Length(text) > textLimit) {
        ToastChannel::show(kJoinTooLong);
        return;
    }
    textViewContent->setText(std::move(text));
    contentHint->setText({});
}

// Starts the commit path of the activity type; any type other than 0 and 1 is sent as text alone.
void JoinActivityViewController::rightButtonClickAction()
{
    // One submission per confirmation: a second tap while it is out sends nothing.
    if (isSubmitting())
        return;
    if (m_activityType == 0)
        commitImages();
    else if (m_activityType == 1)
        commitVideo();
    else
        commitText({}, {});
}

// Starts the submission and shows the progress overlay. It returns false when the submission can't
// be started, and the callers then stop without sending anything.
bool JoinActivityViewController::beginSubmitting()
{
    // The commit after the uploads goes on with the submission they began.
    if (!m_submission.isRunning() && !m_submission.start(sendKey()))
        return false;
    activityView->start("正在提交");
    return true;
}

// Sends the work itself, either directly for a text or as the last request after the uploads. Both
// parameters carry object names: for photos the first is empty and the second the comma-separated
// list, for a video they are the cover's name and the video's name.
void JoinActivityViewController::commitText(const std::string& videoUrl, const std::string& productUrl)
{
    // Checked before the submission starts, so returning here leaves nothing to end. For types 0
    // and 1 the callers have already made sure that there is text or a file.
    if (m_activityType == 2 && textViewContent->text().empty()) {
        ToastChannel::show("提交的内容不能为空");
        return;
    }
    if (!beginSubmitting())
        return;
    // The commit holds the submission: its answer ends it and marks the lists that show the works
    // and activities for a refresh, whether or not this screen is still there.
    auto delegate = m_submission.delegateFor(std::static_pointer_cast<BaseServiceDelegate>(self()), [](const Json* answer) {
        // The callback captures nothing of the screen, which lets it run after the screen has
        // gone. Without an answer, or with one that isn't a success, the lists aren't marked.
        auto app = AppDelegate::shared();
        if (!app || !answer || !ResponseEnvelope::hasSuccessResult(*answer))
            return;
        app->flags().workListNeedRefresh = true;
        app->flags().activityListNeedRefresh = true;
        app->flags().myActivityListNeedRefresh = true;
    });
    if (!delegate)
        return;
    auto user = UserInfo::sharedUserInfo();
    ActivityService::Work work;
    work.activityId = json::integerValue(m_activityId);
    work.userId = json::integerValue(user->userId);
    work.userType = json::integerValue(user->userType);
    work.activityType = m_activityType;
    work.activityVideoLogoUrl = videoUrl;
    work.activityProductDes = textViewContent->text();
    work.activityProductUrl = productUrl;
    work.username = user->userNickNameForShow;
    // A service of its own is made around the submission's delegate; m_activityServ was built with
    // the screen as its delegate and would bypass the callback above.
    std::make_shared<ActivityService>(delegate)->commitWorkService(ActivityRequest::deviceDigest(), user->account, work);
}

// Prepares the photos and asks for their signed addresses; the uploads start when signingAnswered
// gets them. Text without photos goes straight to commitText.
void JoinActivityViewController::commitImages()
{
    if (m_photoArr.empty() && textViewContent->text().empty()) {
        ToastChannel::show("提交的内容或图片不能为空");
        return;
    }
    if (m_photoArr.empty()) {
        commitText({}, {});
        return;
    }
    if (!beginSubmitting())
        return;
    // The submission is already running here, so a photo that can't be loaded has to end it, which
    // loadUploadImages does through failSubmit.
    if (!loadUploadImages())
        return;
    // The order is settled before the names are made, because name i belongs to upload i from here
    // on.
    findFirstHorizontalImage();
    m_ossPathArr.clear();
    Json keys = Json::array();
    for (std::size_t i = 0; i < m_photoArr.size(); ++i) {
        m_ossPathArr.push_back(joinPhotoName(m_ossPathArr));
        keys.push_back(joinObjectKey(m_ossPathArr.back(), kJoinPictureType));
    }
    auto user = UserInfo::sharedUserInfo();
    m_ossService->getOssUrl(ActivityRequest::deviceDigest(), user->userId, user->userType, keys);
}

// The video keeps the name given by the recorder, while the cover gets a new one. m_ossPathArr
// holds just the cover's name, so the video's address is looked up separately in signingAnswered.
void JoinActivityViewController::commitVideo()
{
    if (m_mp4.empty() && textViewContent->text().empty()) {
        ToastChannel::show("提交的内容或视频不能为空");
        return;
    }
    if (m_mp4.empty()) {
        commitText({}, {});
        return;
    }
    if (!beginSubmitting())
        return;
    m_ossPathArr = { StringUtil::createImageOrVideoName("activityVideoLogo", "/activity", 0) };
    auto user = UserInfo::sharedUserInfo();
    m_ossService->getOssUrl(ActivityRequest::deviceDigest(), user->userId, user->userType,
        Json::array({ joinObjectKey(m_videoName, kJoinVideoType), joinObjectKey(m_ossPathArr.front(), kJoinPictureType) }));
}

// Fills m_uploadImages in the order of m_photoArr, scaled for upload. One photo without a usable
// picture fails the whole submission before any request is sent.
bool JoinActivityViewController::loadUploadImages()
{
    m_uploadImages.clear();
    for (const auto& photo : m_photoArr) {
        auto image = ImageUtils::scaleImage(PickedPhotos::fullScreenImage(photo));
        if (!image || image->size().width <= 0) {
            failSubmit(kUploadFailed);
            return false;
        }
        m_uploadImages.push_back(std::move(image));
    }
    return true;
}

// Moves the first picture that is wider than high to the front and keeps the order of the others:
// portrait A, portrait B, landscape C become C, A, B. Square pictures don't count as wide, and
// without a wide one nothing moves.
void JoinActivityViewController::findFirstHorizontalImage()
{
    for (std::size_t i = 0; i < m_uploadImages.size(); ++i) {
        const Size size = m_uploadImages[i]->size();
        if (size.width <= size.height)
            continue;
        if (i > 0) {
            // Both lists get the same rotation, since they are matched by index.
            std::rotate(m_photoArr.begin(), m_photoArr.begin() + static_cast<std::ptrdiff_t>(i), m_photoArr.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            std::rotate(m_uploadImages.begin(), m_uploadImages.begin() + static_cast<std::ptrdiff_t>(i),
                m_uploadImages.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            // The tiles follow the list: a delete or a preview after a failed submission acts on
            // the photo its tile shows.
            updateViewsFrameByPhotoAmount();
        }
        return;
    }
}

// Tells the answers that belong to the submission chain from others: signing, the uploads to
// storage and the commit.
bool JoinActivityViewController::isSubmitStep(int tag) const
{
    return tag == OssService::signTag || RequestTag::isStoragePut(tag) || tag == ActivityService::commitWorkTag;
}

// The common end of a failed submission. Finishing it lets the next tap start a new one, and the
// photos, video and text stay as they were.
void JoinActivityViewController::failSubmit(const std::string& toast)
{
    m_submission.finish();
    activityView->stop();
    ToastChannel::show(toast);
}

// Advances the submission by one step per answer. Photos go from signing through one upload per
// photo to the commit; a video goes from signing to the video upload, the cover upload and the
// commit.
void JoinActivityViewController::dataComplete(const Json& result, int tag)
{
    // A step's answer counts only while the submission it belongs to is under way.
    if (!isSubmitStep(tag) || !m_submission.isHeld())
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        // The message comes from failInfo, else from resultInfo when that is a string, else it is
        // the general upload failure.
        std::string failInfo = json::text(result, "failInfo");
        if (failInfo.empty() && json::member(result, "resultInfo").is_string())
            failInfo = json::text(result, "resultInfo");
        failSubmit(failInfo.empty() ? kUploadFailed : failInfo);
        return;
    }
    switch (tag) {
    case OssService::signTag:
        signingAnswered(json::member(result, "resultInfo"));
        return;
    case RequestTag::ossPutVideo:
        putCover();
        return;
    case RequestTag::ossPutPicture:
        // For a video the picture is the cover, which is uploaded last, so the commit follows at
        // once.
        if (m_activityType == 1) {
            commitText(m_ossPathArr.front(), m_videoName);
            return;
        }
        // With three photos the index goes 0, 1, 2, and the answer that raises it to 3 moves on to
        // the commit.
        if (++m_curUploadIndex < m_photoArr.size()) {
            uploadImageByTurn(m_curUploadIndex);
            return;
        }
        {
            // The names are joined in upload order, as in "a.jpg,b.jpg".
            std::string names;
            for (const auto& name : m_ossPathArr)
                names += (names.empty() ? "" : ",") + name;
            commitText({}, names);
        }
        return;
    // The commit's answer lands here.
    default:
        finishSave();
        return;
    }
}

// Keeps the map from object name to signed address and starts the first upload. A result that
// isn't an object becomes an empty map, so the check below fails the submission.
void JoinActivityViewController::signingAnswered(const Json& resultInfo)
{
    m_ossPathDic = resultInfo.is_object() ? resultInfo : Json::object();
    // Every object must be signed before anything is sent.
    for (const auto& name : m_ossPathArr)
        if (json::text(m_ossPathDic, name).empty()) {
            failSubmit(kUploadFailed);
            return;
        }
    if (m_activityType == 1) {
        m_videoSignedUrl = json::text(m_ossPathDic, m_videoName);
        if (m_videoSignedUrl.empty()) {
            failSubmit(kUploadFailed);
            return;
        }
        m_activityServ->putDataToOss(m_mp4, m_videoSignedUrl, RequestTag::ossPutVideo, kJoinVideoType);
        return;
    }
    m_curUploadIndex = 0;
    uploadImageByTurn(0);
}

// Sends one photo to the address signed for its name; the answer brings dataComplete back for the
// next one. An index beyond either list ends the submission instead of reading past it.
void JoinActivityViewController::uploadImageByTurn(std::size_t index)
{
    if (index >= m_uploadImages.size() || index >= m_ossPathArr.size()) {
        failSubmit(kUploadFailed);
        return;
    }
    m_activityServ->putDataToOss(std::shared_ptr<const Image>(m_uploadImages[index]), json::text(m_ossPathDic, m_ossPathArr[index]),
        RequestTag::ossPutPicture, kJoinPictureType);
}

// Runs once the video is stored and sends the still shown on the video tile. A missing tile or
// still fails the submission, so no work is saved without its cover.
void JoinActivityViewController::putCover()
{
    std::shared_ptr<const Image> cover = selectImageView ? selectImageView->image() : nullptr;
    if (!cover) {
        failSubmit(kUploadFailed);
        return;
    }
    m_activityServ->putDataToOss(cover, json::text(m_ossPathDic, m_ossPathArr.front()), RequestTag::ossPutPicture, kJoinPictureType);
}

// Ends the submission and closes the screen after a successful commit. The refresh flags aren't
// set here but in the callback given in commitText.
void JoinActivityViewController::finishSave()
{
    ToastChannel::show("提交成功");
    m_submission.finish();
    activityView->stop();
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

// A request that fails at any step ends the whole submission. The error's content isn't used; the
// user sees the fixed network message.
void JoinActivityViewController::dataFailed(const Json&, int tag)
{
    if (!isSubmitStep(tag) || !m_submission.isHeld())
        return;
    failSubmit(kNetworkFailure);
}

}
