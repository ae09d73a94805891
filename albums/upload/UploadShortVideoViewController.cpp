/*
 * Publishes one recorded short video to an album. The recorder hands over a file and its object
 * name, and the submit button then starts a chain in which each answer, arriving in dataComplete,
 * starts the next step: sign two URLs, PUT the video, PUT the cover, save the record. The send
 * taken with startSending marks the chain as under way, and finishSave or failSubmit ends it.
 * Opened from the first page, the screen also looks up and lets the user choose the album;
 * otherwise the album is fixed by the constructor.
 */
#include "albums/upload/UploadShortVideoViewController.h"

#include "albums/photos/SchoolPhotoListViewController.h"
#include "albums/requests/AlbumService.h"
#include "albums/requests/PhotoService.h"
#include "core/StringUtil.h"
#include "core/media/ImageUtils.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/upload/OssService.h"
#include "widgets/UITool.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/text/EmotionWindow.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/media/VideoAsset.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>
#include <fstream>

namespace vorlo {

namespace {

constexpr const char* kLogTag = "UploadShortVideo";
constexpr const char* kEditHint = "添加描述";
constexpr const char* kEmotionHint = "添加描述……";
constexpr const char* kSubmitting = "正在提交";
constexpr double kAlbumRowHeight = 50;

// The cover: the still the video layer gives, else the media layer's first frame.
std::shared_ptr<Image> firstFrame(const std::filesystem::path& file)
{
    if (auto still = ImageUtils::getVideoImage(file))
        return still;
    return VideoAsset::firstFrame(file);
}

// A PUT can send the file only when it is there and can be opened.
bool readable(const std::filesystem::path& file)
{
    // With an error_code the check answers false for a path that cannot be examined, where the
    // other overload would throw.
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        return false;
    // A regular file may still refuse to open, for instance for lack of permission, so it is
    // opened once as a trial.
    return std::ifstream(file, std::ios::binary).good();
}

Json objectKey(const std::string& name, const char* contentType) { return Json { { "name", name }, { "contentType", contentType } }; }

// A signed URL of the signing answer, or the empty text when the answer lacks the name.
std::string signedUrl(const Json& resultInfo, const std::string& name)
{
    const Json& url = json::member(resultInfo, name);
    // A missing or non-string entry becomes the empty text, which signingAnswered treats as a
    // failed signing.
    return url.is_string() ? url.get<std::string>() : std::string();
}

std::shared_ptr<Label> makeLabel(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

}

std::shared_ptr<UploadShortVideoViewController> UploadShortVideoViewController::initWithTag(int tag)
{
    // Any tag but 0 means the first page; the album id stays null until the last used album
    // arrives or the user picks one.
    return std::make_shared<UploadShortVideoViewController>(tag != 0, Json());
}

std::shared_ptr<UploadShortVideoViewController> UploadShortVideoViewController::initWithAlbumId(Json albumId)
{
    // The given album is final: viewDidLoad takes the choice row away in this mode.
    return std::make_shared<UploadShortVideoViewController>(false, std::move(albumId));
}

UploadShortVideoViewController::UploadShortVideoViewController(bool isFromFirstPage, Json selectAlbumId)
    : PublishEditingViewController("UploadShortVideoViewController")
    , m_isFromFirstPage(isFromFirstPage)
    , m_selectAlbumId(std::move(selectAlbumId))
{
}

// The screen can go while a submission still runs, and the activity view would then have nobody
// left to stop it.
UploadShortVideoViewController::~UploadShortVideoViewController()
{
    if (m_progress)
        m_progress->stop();
}

// Seconds are cut, not rounded, and a megabyte is 1048576 bytes: 12.9 s and 3670016 bytes give
// "时长:12″ 大小:3.50M". NaN, infinite and negative lengths become 0, because converting NaN or
// infinity to an integer is undefined.
std::string UploadShortVideoViewController::videoInfoText(double seconds, std::uintmax_t bytes)
{
    const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    return format("时长:%d″ 大小:%.2fM", whole, static_cast<double>(bytes) / 1048576.0);
}

void UploadShortVideoViewController::loadView()
{
    const Size screen = Screen::main().size();
    auto root = std::make_shared<View>(Rect { 0, 0, screen.width, screen.height });
    root->setBackgroundColor(Color::whiteColor());
    setView(root);
    buildLayout();
}

// Stacks the blocks at fixed heights: description 0 to 120, recording 130 to 240, album row 250 to
// 294, tip from 300. viewDidLoad relies on the album row being the last block above the tip when
// it closes the gap.
void UploadShortVideoViewController::buildLayout()
{
    const double w = Screen::main().size().width;
    scrollView = std::make_shared<ScrollView>(Rect { 0, 0, w, Screen::main().size().height - 44 });
    scrollView->setBackgroundColor(UITool::mainGrayColor());
    view()->addSubview(scrollView);

    // The description.
    auto descriptionBox = std::make_shared<View>(Rect { 0, 0, w, 120 });
    descriptionBox->setBackgroundColor(Color::whiteColor());
    scrollView->addSubview(descriptionBox);
    textViewContent = makeEditor({ 10, 10, w - 20, 100 }, 1);
    contentHint = makeHintLabel({ 15, 18, w - 30, 20 });
    contentHint->setText(kEditHint);
    descriptionBox->addSubview(textViewContent);
    descriptionBox->addSubview(contentHint);

    // The recording: its cover with the video mark, its length and size, and record again.
    auto videoBox = std::make_shared<View>(Rect { 0, 130, w, 110 });
    videoBox->setBackgroundColor(Color::whiteColor());
    scrollView->addSubview(videoBox);
    // This view is more than a preview: putCover later sends the image it shows as the video's
    // cover.
    m_videoLogo = std::make_shared<ImageView>(Rect { 10, 10, 120, 90 });
    m_videoLogo->setBackgroundColor(Color::rgb(220, 220, 224));
    m_videoLogo->setContentMode(ContentMode::ScaleAspectFill);
    m_videoLogo->setClipsToBounds(true);
    videoBox->addSubview(m_videoLogo);
    m_videoIcon = std::make_shared<Button>(ButtonType::Custom, Rect { 20, 20, 40, 40 });
    m_videoIcon->setImage(Image::imageNamed("album-video-icon.png"), ControlState::Normal);
    // The video mark stays hidden until didFinishRecorde has a recording to show.
    m_videoIcon->setHidden(true);
    m_videoLogo->addSubview(m_videoIcon);
    m_timeLabel = makeLabel({ 140, 18, w - 150, 20 }, 14, Color::rgb(102, 102, 102));
    videoBox->addSubview(m_timeLabel);
    m_retryButton = std::make_shared<Button>(ButtonType::Custom, Rect { 140, 60, 100, 30 });
    m_retryButton->setTitle("录制视频", ControlState::Normal);
    m_retryButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_retryButton->titleLabel()->setFont(Font::systemFont(14));
    m_retryButton->setBackgroundColor(UITool::mainBlueColor());
    m_retryButton->layer()->setCornerRadius(15);
    m_retryButton->setClipsToBounds(true);
    auto retry = weakCall(&UploadShortVideoViewController::retryButtonClickAction);
    m_retryButton->addTarget([retry](Control&) { retry(); }, ControlEvent::TouchUpInside, this);
    videoBox->addSubview(m_retryButton);

    // The target album.
    m_selectAlbumView = std::make_shared<View>(Rect { 0, 250, w, kAlbumRowHeight - 6 });
    m_selectAlbumView->setBackgroundColor(Color::whiteColor());
    auto albumTitle = makeLabel({ 10, 12, 80, 20 }, 15, Color::rgb(51, 51, 51));
    albumTitle->setText("上传到相册");
    m_selectAlbumView->addSubview(albumTitle);
    m_albumName = makeLabel({ 95, 12, w - 130, 20 }, 15, Color::rgb(153, 153, 153));
    m_albumName->setTextAlignment(TextAlignment::Right);
    m_albumName->setText("请选择");
    m_selectAlbumView->addSubview(m_albumName);
    auto arrow = std::make_shared<ImageView>(Image::imageNamed("set-arrow"));
    arrow->setFrame({ w - 25, 14, 10, 16 });
    arrow->setContentMode(ContentMode::ScaleAspectFit);
    m_selectAlbumView->addSubview(arrow);
    auto tap = std::make_shared<TapGestureRecognizer>();
    auto choose = weakCall(&UploadShortVideoViewController::selectAlbumClickAction);
    tap->addTarget([choose](GestureRecognizer&) { choose(); });
    m_selectAlbumView->addGestureRecognizer(tap);
    scrollView->addSubview(m_selectAlbumView);

    m_tipLabel = makeLabel({ 10, 250 + kAlbumRowHeight, w - 20, 40 }, 13, Color::rgb(153, 153, 153));
    m_tipLabel->setNumberOfLines(2);
    m_tipLabel->setText(format("短视频最长%d秒，上传后在相册中与照片一起显示", static_cast<int>(crameTime)));
    scrollView->addSubview(m_tipLabel);

    // The bar starts at y = screen height, just below the visible area, and is only built here,
    // not added to the scroll view.
    emotionHead = std::make_shared<View>(Rect { 0, Screen::main().size().height, w, emotionBarHeight });
    emotionHead->setBackgroundColor(Color::rgb(250, 250, 250));
    auto barLine = std::make_shared<View>(Rect { 0, 0, w, 1 });
    barLine->setBackgroundColor(Color::rgb(220, 220, 224));
    emotionHead->addSubview(barLine);
    emotionSwitchBtn = std::make_shared<Button>(ButtonType::Custom, Rect { w - 45, 5, 30, 30 });
    emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    emotionHead->addSubview(emotionSwitchBtn);
}

void UploadShortVideoViewController::viewDidLoad()
{
    PublishEditingViewController::viewDidLoad();
    titleLabel()->setText(title);
    addRightButtonWithSourceImage("album-submit");
    rightBtn()->setHidden(false);
    std::shared_ptr<BaseServiceDelegate> self = weakSelf<BaseServiceDelegate>().lock();
    m_photoService = std::make_shared<PhotoService>(self);
    m_ossService = std::make_shared<OssService>(self);
    buildEditing();
    // Measured while the tip still stands at 300, so the height is 300 + 40 + 20 = 360 both with
    // and without the album row.
    scrollView->setContentSize({ scrollView->frame().width(), m_tipLabel->frame().maxY() + 20 });
    if (m_isFromFirstPage) {
        m_albumService = std::make_shared<AlbumService>(self);
        // The answer comes back to dataComplete under lastUploadAlbumTag and fills in the row as a
        // first suggestion.
        m_albumService->getLastUploadAlbum();
    } else {
        m_selectAlbumView->removeFromSuperview();
        Rect tip = m_tipLabel->frame();
        // Without the row the tip moves up by its whole slot, from 300 to 250.
        tip.origin.y -= kAlbumRowHeight;
        m_tipLabel->setFrame(tip);
    }
    // The recorder goes on top once this screen's own push is over.
    auto record = weakCall(&UploadShortVideoViewController::startRecordVideo);
    RunLoop::main().post([record] { record(); });
}

void UploadShortVideoViewController::startRecordVideo()
{
    // The factory may be unset; the recorder is then null and nothing is pushed.
    const auto& make = AppSeams::shared().makeCaptureScreen;
    auto recorder = make ? make(weakSelf<RecordeVideoDelegate>(), crameTime) : nullptr;
    if (auto navigation = navigationController(); recorder && navigation)
        navigation->pushViewController(recorder, true);
}

void UploadShortVideoViewController::retryButtonClickAction()
{
    tapBegin();
    startRecordVideo();
}

// Each recording replaces the one before: file, object name, cover and info text change together,
// so a submission never mixes two recordings begun before it.
void UploadShortVideoViewController::didFinishRecorde(const std::filesystem::path& url, const std::string& fileName, double totalDuration)
{
    m_mp4 = url;
    m_videoPathAtOss = fileName;
    // When neither frame source yields a picture the view holds no image, and putCover will end
    // the submission.
    m_videoLogo->setImage(firstFrame(url));
    m_videoIcon->setHidden(false);
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(url, error);
    // A size that cannot be read is shown as 0.00M; the recording is still accepted here, and the
    // file is checked again before it is sent.
    m_timeLabel->setText(videoInfoText(totalDuration, error ? 0 : bytes));
    m_retryButton->setTitle("重新录制", ControlState::Normal);
    Log::info(kLogTag, "recorded " + fileName);
}

void UploadShortVideoViewController::selectAlbumClickAction()
{
    tapBegin();
    // The present id goes along so that the choice screen knows the current album; the opener is
    // passed weakly, and the choice returns through selectAlbumResult.
    ScreenArgs args(Json { { "selectAlbumId", m_selectAlbumId } });
    args.setOpener<SelectAlbumDelegate>(weakSelf<SelectAlbumDelegate>());
    auto choice = AppSeams::shared().screens.make("SelectAlbumViewController", args);
    if (auto navigation = navigationController(); choice && navigation)
        navigation->pushViewController(choice, true);
}

void UploadShortVideoViewController::selectAlbumResult(const std::string& albumName, const Json& albumId)
{
    m_selectAlbumName = albumName;
    m_selectAlbumId = albumId;
    showAlbumName();
}

// Switches from the grey of the "请选择" placeholder to the dark colour of a chosen value.
void UploadShortVideoViewController::showAlbumName()
{
    m_albumName->setText(m_selectAlbumName);
    m_albumName->setTextColor(Color::rgb(51, 51, 51));
}

// Runs every check that can refuse before startSending, so an early return leaves no send to
// release and no activity view to stop. From startSending on, each way out has to pass through
// finishSave or failSubmit.
void UploadShortVideoViewController::rightButtonClickAction()
{
    if (isThreadRunning())
        return;
    if (m_mp4.empty()) {
        ToastChannel::show(noVideoToast);
        return;
    }
    // Only the first-page mode can lack an album; otherwise the id came with the constructor.
    if (m_isFromFirstPage && StringUtil::checkIfNull(m_selectAlbumId)) {
        ToastChannel::show(noAlbumToast);
        return;
    }
    tapBegin();
    if (!startSending())
        return;
    // Made on the first submission and reused by later ones; the steps after signing can count on
    // it being there.
    if (!m_progress)
        m_progress = ActivityView::initWithShow(false);
    m_progress->start(kSubmitting);
    // The cover gets a name on each submission, while the video keeps the name its recorder gave,
    // also when the same recording is submitted again.
    m_videoLogoPathAtOss = StringUtil::createImageOrVideoName("albumVideoLogo", "/albumv3", 0);
    auto user = UserInfo::sharedUserInfo();
    // A signed storage URL covers the content type, so the two PUTs must send the same constants
    // that are signed here. The names are also the keys under which signingAnswered looks up the
    // URLs.
    m_ossService->getOssUrl(PhotoService::deviceDigest(), user->userId, user->userType,
        Json::array({ objectKey(m_videoPathAtOss, videoContentType), objectKey(m_videoLogoPathAtOss, coverContentType) }));
}

// The key is made from the album alone, not the recording: two videos for one album share a key,
// and choosing another album changes it.
std::string UploadShortVideoViewController::sendKey() const
{
    return SendLedger::key("albumVideoSave", m_selectAlbumId);
}

// Tells the four steps of a submission from the album lookup, which runs outside any send. A step
// added to the chain must be listed here, or dataComplete will ignore its answer.
bool UploadShortVideoViewController::isSubmitStep(int tag) const
{
    return tag == OssService::signTag || tag == RequestTag::ossPutVideo || tag == RequestTag::ossPutPicture || tag == PhotoService::savePhotoTag;
}

// The common end of a failed submission. Releasing the send lets the user submit again, and the
// recording, album and description stay in place for that.
void UploadShortVideoViewController::failSubmit(const std::string& toast)
{
    finishSending();
    if (m_progress)
        m_progress->stop();
    ToastChannel::show(toast);
}

// Receives the answers of the album lookup and of the chain's steps. An answer that arrived may
// still report a failure, so the envelope is checked before a step counts as done.
void UploadShortVideoViewController::dataComplete(const Json& result, int tag)
{
    const bool ok = ResponseEnvelope::hasSuccessResult(result);
    if (tag == AlbumService::lastUploadAlbumTag) {
        const Json& album = json::member(result, "resultInfo");
        if (!ok) {
            ToastChannel::show(json::text(result, "failInfo"));
        } else if (album.is_object()) {
            m_selectAlbumId = json::member(album, "id");
            m_selectAlbumName = json::text(album, "name");
            showAlbumName();
        }
        return;
    }
    // A step's answer counts only while the submission it belongs to is under way.
    if (!isSubmitStep(tag) || !hasSend())
        return;
    if (!ok) {
        // The server's own reason is preferred; the general text stands in when it gives none.
        const std::string failInfo = json::text(result, "failInfo");
        failSubmit(failInfo.empty() ? uploadFailedToast : failInfo);
        return;
    }
    switch (tag) {
    case OssService::signTag: signingAnswered(json::member(result, "resultInfo")); break;
    case RequestTag::ossPutVideo: putCover(); break;
    case RequestTag::ossPutPicture: saveVideo(); break;
    // isSubmitStep has let only four tags through, so what is left here is savePhotoTag.
    default: finishSave(); break;
    }
}

// A late failure of a submission that has ended stays silent. A failed album lookup only shows the
// toast and leaves a running submission alone.
void UploadShortVideoViewController::dataFailed(const Json&, int tag)
{
    if (isSubmitStep(tag) && !hasSend())
        return;
    if (isSubmitStep(tag)) {
        failSubmit(PhotoService::networkFailureToast);
        return;
    }
    ToastChannel::show(PhotoService::networkFailureToast);
}

void UploadShortVideoViewController::signingAnswered(const Json& resultInfo)
{
    const std::string videoUrl = signedUrl(resultInfo, m_videoPathAtOss);
    // Kept in a member because the cover is sent only after the video's answer; the video's URL is
    // used at once and stays local.
    m_videoLogoFullPathAtOss = signedUrl(resultInfo, m_videoLogoPathAtOss);
    // Both objects must be signed before anything is sent, and the video must be there to send.
    if (videoUrl.empty() || m_videoLogoFullPathAtOss.empty() || !readable(m_mp4)) {
        failSubmit(uploadFailedToast);
        return;
    }
    // The video goes first, and its answer, tagged ossPutVideo, is what starts putCover.
    m_photoService->putDataToOss(m_mp4, videoUrl, RequestTag::ossPutVideo, videoContentType);
}

void UploadShortVideoViewController::putCover()
{
    // Without a cover the submission ends here, after the video's PUT but before any photo record
    // is saved.
    std::shared_ptr<const Image> cover = m_videoLogo->image();
    if (!cover) {
        failSubmit(uploadFailedToast);
        return;
    }
    m_photoService->putDataToOss(cover, m_videoLogoFullPathAtOss, RequestTag::ossPutPicture, coverContentType);
}

// Runs only after both PUTs were answered with success, so the saved record names objects that are
// already stored.
void UploadShortVideoViewController::saveVideo()
{
    auto user = UserInfo::sharedUserInfo();
    // The save holds the send from here: its answer ends it and tells the opener even when this
    // screen has gone.
    auto delegate = sendDelegate([opener = m_delegate] {
        if (auto screen = opener.lock())
            screen->publishComplete();
    });
    // A separate service is needed because the answer must go to the send's delegate, while
    // m_photoService was made with the screen as its delegate.
    auto save = std::make_shared<PhotoService>(delegate);
    // The record gets the two object names, not the signed URLs. The description is read now, not
    // when the button was tapped.
    save->postImageNew(PhotoService::deviceDigest(), user->userId, user->userType, m_selectAlbumId, user->schoolId, user->classId,
        m_videoPathAtOss, m_videoLogoPathAtOss, textViewContent->text(), 1, 0);
}

// Ends the send, tells the opener, then leaves the screen. The first-page mode goes on to open the
// album that received the video; the other mode just returns to the screen below.
void UploadShortVideoViewController::finishSave()
{
    finishSending();
    // No null check is needed: rightButtonClickAction made the activity view before the chain's
    // first request.
    m_progress->stop();
    if (auto opener = m_delegate.lock())
        opener->publishComplete();
    if (auto navigation = navigationController())
        navigation->popViewController(true);
    if (!m_isFromFirstPage)
        return;
    auto app = AppDelegate::shared();
    auto tab = app ? app->getCurrentNavController() : nullptr;
    // Pushed on the application's current navigation controller after this screen was popped;
    // without an app delegate or controller only the pop happens. The id may be any JSON value, so
    // it is turned into text for the list.
    if (tab)
        tab->pushViewController(std::make_shared<SchoolPhotoListViewController>(json::description(m_selectAlbumId), m_selectAlbumName), true);
}

// The hint is blanked rather than hidden once there is text; callers pass the wording to show when
// the editor is empty.
void UploadShortVideoViewController::updateHint(const char* emptyHint)
{
    contentHint->setText(textViewContent->text().empty() ? emptyHint : "");
}

void UploadShortVideoViewController::textViewDidChange(TextView& textView)
{
    // Clamping comes first because it may change the text that the hint then depends on.
    PhotoDescription::clamp(textView);
    updateHint(kEditHint);
}

void UploadShortVideoViewController::selectEmotionName(const std::string& name)
{
    // The new text is built aside and refused as a whole when it does not fit, leaving the editor
    // untouched, whereas typed text is clamped.
    std::string text = EmotionWindow::insertEmotion(textViewContent->text(), cursorLocation, name);
    if (!PhotoDescription::fits(text))
        return;
    textViewContent->setText(std::move(text));
    updateHint(kEmotionHint);
}

void UploadShortVideoViewController::deleteEmotion()
{
    // Unlike the insertion, the deletion is given only the text and not the cursor position. The
    // hint returns when nothing is left.
    textViewContent->setText(EmotionWindow::deleteEmotionResult(textViewContent->text()));
    updateHint(kEmotionHint);
}

}
