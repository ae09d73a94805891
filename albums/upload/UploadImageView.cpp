/*
 * Takes one picked photo through an upload and shows its progress in a list row. An attempt runs
 * in a chain: startUpload makes a logo and a full picture and asks for two upload addresses,
 * dataComplete sends the files one after the other, savePhotoRecord enters them in the album, and
 * finishedUploadImage settles the row and tells the queue. The answers come back through
 * dataComplete and dataFailed, where a tag tells the step and m_isUploading and
 * m_isRequestTaskCancel decide whether it still counts. The row needs initData before startUpload,
 * since the album, the photo and the key that keeps two rows from saving the same photo at once
 * are set there.
 */
#include "albums/upload/UploadImageView.h"

#include "albums/requests/PhotoService.h"
#include "albums/requests/PrivateAlbumService.h"
#include "albums/upload/UploadPanel.h"
#include "core/StringUtil.h"
#include "core/media/ImageUtils.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/upload/OssService.h"
#include "core/upload/UploadService.h"

#include "platform/foundation/FileBytes.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr double jpegQuality = ImageUtils::uploadJpegQuality;
constexpr const char* pictureType = "image/jpg";
// The my-album save, answered to the row as its services' answers are.
constexpr int myAlbumSaveTag = -2;

// The camera file's picture at the given scale factor; one decoding serves both scales of a row.
std::shared_ptr<Image> withScale(const std::shared_ptr<Image>& image, double scale)
{
    return image ? Image::withSurface(image->surface(), scale, image->orientation()) : nullptr;
}

// Encodes the whole picture just to learn its byte count, which feeds the progress figures. The
// picture must not be null; startUpload calls this after checking that both exist.
std::int64_t jpegLength(const std::shared_ptr<Image>& image) { return static_cast<std::int64_t>(image->jpegData(jpegQuality).size()); }

}

// Two steps are needed because buildViews calls shared_from_this, which works once a shared
// pointer owns the row and so not yet in the constructor.
std::shared_ptr<UploadImageView> UploadImageView::create(const Rect& frame)
{
    auto row = std::make_shared<UploadImageView>(frame);
    row->buildViews();
    return row;
}

UploadImageView::UploadImageView(const Rect& frame)
    : View(frame)
{
}

void UploadImageView::buildViews()
{
    const double width = bounds().size.width;
    setBackgroundColor(Color::whiteColor());
    m_imgSource = std::make_shared<ImageView>(Rect { 10, 10, 60, 60 });
    m_imgSource->setContentMode(ContentMode::ScaleAspectFill);
    m_imgSource->setClipsToBounds(true);
    addSubview(m_imgSource);
    m_titleLabel = std::make_shared<Label>(Rect { 80, 10, width - 160, 20 });
    m_titleLabel->setFont(Font::systemFont(14));
    addSubview(m_titleLabel);
    m_progressView = std::make_shared<ProgressView>(ProgressViewStyle::Default);
    m_progressView->setFrame({ 80, 40, width - 160, 6 });
    addSubview(m_progressView);
    m_progressLabel = std::make_shared<Label>(Rect { 80, 50, width - 160, 20 });
    m_progressLabel->setFont(Font::systemFont(12));
    m_progressLabel->setTextColor(Color::white(0.45));
    addSubview(m_progressLabel);
    m_btnRetry = std::make_shared<Button>(ButtonType::Custom, Rect { width - 70, 25, 60, 30 });
    m_btnRetry->setTitle("重试", ControlState::Normal);
    m_btnRetry->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_btnRetry->setBackgroundColor(Color::rgb(70, 210, 219));
    m_btnRetry->layer()->setCornerRadius(4);
    m_btnRetry->setHidden(true);
    // The row owns the button and the button keeps this handler, so a strong pointer here would
    // form a cycle and the row would never be freed.
    std::weak_ptr<UploadImageView> weak = std::static_pointer_cast<UploadImageView>(shared_from_this());
    m_btnRetry->addTarget([weak](Control&) {
        if (auto row = weak.lock())
            row->btnRetryAction();
    }, ControlEvent::TouchUpInside, this);
    addSubview(m_btnRetry);
    // Covers the retry button's place at the right edge over the full row height. Being added
    // later, it lies above that button when both are shown.
    m_btnDelete = std::make_shared<Button>(ButtonType::Custom, Rect { width - 70, 0, 70, rowHeight });
    m_btnDelete->setTitle("删除", ControlState::Normal);
    m_btnDelete->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_btnDelete->setBackgroundColor(Color::rgb(250, 80, 116));
    m_btnDelete->layer()->setCornerRadius(4);
    m_btnDelete->setHidden(true);
    addSubview(m_btnDelete);
    auto line = std::make_shared<View>(Rect { 0, rowHeight - 1, width, 1 });
    line->setBackgroundColor(Color::rgb(239, 239, 244));
    addSubview(line);
}

// The returned pointer shares ownership with the row but points at its BaseServiceDelegate part,
// so whoever holds it keeps the whole row alive.
std::shared_ptr<BaseServiceDelegate> UploadImageView::selfDelegate()
{
    return std::shared_ptr<BaseServiceDelegate>(shared_from_this(), static_cast<BaseServiceDelegate*>(this));
}

// Gives 0, 1 or 2. An attempt needs 2, and a full pair is reused by a retry instead of being made
// again.
std::size_t UploadImageView::imageCount() const
{
    return static_cast<std::size_t>(m_images[0] != nullptr) + static_cast<std::size_t>(m_images[1] != nullptr);
}

// Binds the row to one record and lifts an earlier cancel. Pictures already made are left alone
// here, and startUpload reuses a complete pair, so a row that changes to another photo must have
// gone through clearResource first.
void UploadImageView::initData(const UploadTaskRecord& record, int taskType)
{
    m_isRequestTaskCancel = false;
    m_isRetry = false;
    auto user = UserInfo::sharedUserInfo();
    m_userId = user->userId;
    m_userType = user->userType;
    m_subjectId = record.albumId;
    m_photoId = record.id;
    m_photoInfo = record.photoDetail;
    m_uploadPath = record.uploadPath;
    m_imageDataToUpload = record.asset;
    m_taskType = taskType;
    m_titleLabel->setText(format("上传照片到《%@》", record.albumName));
    // The key is stored now because clearResource later drops the photo it is built from, and
    // because the retry button's busy check below reads it.
    m_sendKey = saveKey(record.asset, record.albumId, taskType);
    std::weak_ptr<UploadImageView> weak = std::static_pointer_cast<UploadImageView>(shared_from_this());
    m_retryBusy.watch(m_btnRetry, [weak] {
        auto row = weak.lock();
        return row && SendLedger::shared().isBusy(row->m_sendKey);
    });
}

// Equal photo, album and kind of album give equal keys, whichever row asks; this is how a second
// row finds the save already out. A file /tmp/a.jpg for custom album 12 gives the action
// customPhotoSave with 12//tmp/a.jpg. A null asset counts as an empty name.
std::string UploadImageView::saveKey(const PickedPhoto& photo, const std::string& albumId, int taskType)
{
    const auto* asset = std::get_if<std::shared_ptr<Asset>>(&photo);
    const std::string name = asset ? (*asset ? (*asset)->url() : std::string()) : std::get<std::string>(photo);
    const char* action = taskType == UploadTaskCustomAlbum ? "customPhotoSave" : taskType == UploadTaskMyAlbum ? "myAlbumPhotoSave" : "albumPhotoSave";
    return SendLedger::key(action, albumId + "/" + name);
}

// Uses nothing of the row, so the picture can be made apart from it and handed to setPreview. A
// camera file is decoded to fit 1000 by 1000 rather than at full size; a file that can't be
// decoded gives null.
std::shared_ptr<Image> UploadImageView::makePreview(const PickedPhoto& photo)
{
    if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&photo))
        return *asset ? (*asset)->thumbnail() : nullptr;
    const auto bytes = readFileBytes(std::get<std::string>(photo));
    auto image = Image::fromDataFitting(bytes, { 1000, 1000 });
    return image ? ImageUtils::scaleImageToLogo(image) : nullptr;
}

// A preview arriving after cancelUpload is dropped, otherwise it would refill the image view that
// clearResource has just emptied.
void UploadImageView::setPreview(std::shared_ptr<Image> preview)
{
    if (!m_isRequestTaskCancel)
        m_imgSource->setImage(std::move(preview));
}

// Slot 0 is the logo and slot 1 the picture to send, the order that m_images, m_imageUrls and
// putImage share. Either slot may be null, which startUpload treats as a failed attempt.
std::array<std::shared_ptr<Image>, 2> UploadImageView::makeUploadImages(const PickedPhoto& photo, int taskType)
{
    const Size limit = ImageUtils::photoUploadSizeLimit();
    const bool classAlbum = taskType == UploadTaskClassAlbum;
    if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&photo)) {
        if (!*asset)
            return {};
        auto representation = (*asset)->defaultRepresentation();
        auto fullScreen = representation ? representation->fullScreenImage() : nullptr;
        std::shared_ptr<Image> thumbnail;
        // The logo comes from the screen-sized picture, so an asset without one leaves slot 0 null
        // even when the full picture exists.
        if (fullScreen)
            thumbnail = ImageUtils::cropLogoByHead(ImageUtils::scaleImage(fullScreen, limit.width, limit.height));
        std::shared_ptr<Image> upload;
        // A class album gets the screen-sized picture, or the thumbnail when there is none. Other
        // albums get the full resolution, turned upright, with no fallback.
        if (classAlbum)
            upload = fullScreen ? fullScreen : (*asset)->thumbnail();
        else if (auto full = representation ? representation->fullResolutionImage() : nullptr)
            upload = ImageUtils::fixOrientation(full);
        return { thumbnail, upload };
    }
    const auto bytes = readFileBytes(std::get<std::string>(photo));
    auto decoded = Image::fromData(bytes);
    if (!decoded)
        return {};
    auto thumbnail = ImageUtils::cropLogoByHead(withScale(decoded, 0.5));
    auto upload = withScale(decoded, 0.8);
    if (classAlbum)
        upload = ImageUtils::scaleImage(upload, limit.width, limit.height);
    return { thumbnail, upload };
}

// Starts a first attempt or a retry; a call during a running attempt does nothing. A retry goes
// through the whole chain again with new names and addresses, keeping just the pictures already
// made.
void UploadImageView::startUpload()
{
    if (m_isUploading)
        return;
    auto self = selfDelegate();
    if (!m_ossService)
        m_ossService = std::make_shared<OssService>(self);
    if (!m_uploadService)
        m_uploadService = std::make_shared<UploadService>(self);
    if (imageCount() < 2)
        m_images = makeUploadImages(m_imageDataToUpload, m_taskType);

    // Progress callbacks carry the attempt number they were made under, so raising it silences
    // those left over from an earlier attempt.
    ++m_attempt;
    m_isUploading = true;
    // Set before any result is known because updateProgress ignores reports while this is false.
    // The flags are also set ahead of the early failures below, so finishedUploadImage undoes a
    // complete state.
    m_uploadSuccess = true;
    m_uploadFinished = false;
    m_dataLength = 0;
    m_curUploadIndex = 0;
    m_btnRetry->setHidden(true);
    m_progressLabel->setHidden(false);
    m_progressLabel->setText(waitingText);
    m_progressView->setProgress(0);
    if (imageCount() < 2) {
        // A photo that gives no picture to send fails here, with the retry button.
        finishedUploadImage(false);
        return;
    }
    m_send.emplace();
    if (!m_send->start(m_sendKey)) {
        // This photo's save into this album is out from another row: this one waits for a retry.
        ToastChannel::show(UploadPanel::busyToast);
        finishedUploadImage(false);
        return;
    }
    m_imgSource->setImage(m_images[0]);
    m_logoLength = jpegLength(m_images[0]);
    m_imageLength = jpegLength(m_images[1]);
    // Kilobytes, rounded down: 20000 and 180000 bytes give 195. Two tiny files may give 0, which
    // updateProgress allows for.
    m_dataSize = (m_logoLength + m_imageLength) / 1024;

    if (m_taskType == UploadTaskCustomAlbum) {
        const std::string account = UserInfo::sharedUserInfo()->account;
        // The time is read separately for the two names, and the ST ending keeps them apart even
        // if both readings are equal.
        m_imagePath = format("/CustomAlbum/%@_%@/%@_%@.jpg", m_uploadPath, account, account, StringUtil::getTodayDateNanosecond());
        m_logoPath = format("/CustomAlbum/%@_%@/%@_%@ST.jpg", m_uploadPath, account, account, StringUtil::getTodayDateNanosecond());
    } else {
        m_logoPath = StringUtil::createImageOrVideoName("logo", m_uploadPath, 0);
        m_imagePath = StringUtil::createImageOrVideoName("image", m_uploadPath, 0);
    }
    // These names serve three times: in this request, as the keys under which dataComplete finds
    // the addresses, and as the paths written to the album record.
    Json keys = Json::array({ { { "name", m_logoPath }, { "contentType", pictureType } }, { { "name", m_imagePath }, { "contentType", pictureType } } });
    m_ossService->getOssUrl(PhotoService::deviceDigest(), m_userId, m_userType, keys);
}

// The retry mark stays set until the next initData, and finishedUploadImage passes it on to the
// queue.
void UploadImageView::btnRetryAction()
{
    if (m_uploadFinished)
        return;
    m_isRetry = true;
    startUpload();
}

// The flag goes up first, so answers still to come are ignored by dataComplete and dataFailed and
// don't touch the emptied row.
void UploadImageView::cancelUpload()
{
    m_isRequestTaskCancel = true;
    // A save under way goes on and is recorded; an attempt still uploading ends its send here.
    m_send.reset();
    clearResource();
}

void UploadImageView::clearResource()
{
    m_images = {};
    m_imageUrls = {};
    m_imgSource->setImage(nullptr);
    // Putting a string in place of the photo releases the row's hold on a library asset.
    m_imageDataToUpload = std::string();
}

// Index 0 sends the logo and 1 the full picture. The callback holds the row weakly, so an upload
// in progress doesn't keep a removed row alive through it.
void UploadImageView::putImage(int index)
{
    std::weak_ptr<UploadImageView> weak = std::static_pointer_cast<UploadImageView>(shared_from_this());
    const unsigned attempt = m_attempt;
    m_uploadService->putImageToOss(m_images[static_cast<std::size_t>(index)], m_imageUrls[static_cast<std::size_t>(index)],
        [weak, attempt](double fraction) {
            if (auto row = weak.lock(); row && row->m_attempt == attempt)
                row->updateProgress(fraction);
        });
}

void UploadImageView::updateProgress(double fraction)
{
    if (fraction < 0 || m_uploadFinished || !m_uploadSuccess || m_isRequestTaskCancel || !m_isUploading)
        return;
    // The two files count as one transfer. With a logo of 20000 bytes and a picture of 180000,
    // half of the second file is 20000 + 90000 = 110000 bytes, shown as 107k/195k with the bar at
    // about 0.55.
    const std::int64_t before = m_curUploadIndex > 0 ? m_logoLength : 0;
    const std::int64_t current = m_curUploadIndex > 0 ? m_imageLength : m_logoLength;
    const auto sent = before + static_cast<std::int64_t>(std::llround(std::min(fraction, 1.0) * static_cast<double>(current)));
    // A report lower than the one already shown is skipped, so the bar doesn't run backwards
    // within an attempt.
    if (sent < m_dataLength)
        return;
    m_dataLength = sent;
    m_progressLabel->setText(format("%lluk/%luk", static_cast<unsigned long long>(m_dataLength / 1024), static_cast<unsigned long>(m_dataSize)));
    // A total below one kilobyte would divide by zero here, so the bar is simply filled.
    m_progressView->setProgress(m_dataSize > 0 ? std::min(1.0, static_cast<double>(m_dataLength / 1024) / static_cast<double>(m_dataSize)) : 1.0,
        true);
}

void UploadImageView::failWithToast(const Json& answer)
{
    ToastChannel::show(json::description(answer, "failInfo"));
    finishedUploadImage(false);
}

// Moves the attempt on by one step per answer. Answers that find the row cancelled or no longer
// uploading are dropped, so an attempt that has ended isn't reported to the queue twice.
void UploadImageView::dataComplete(const Json& result, int tag)
{
    if (m_isRequestTaskCancel || !m_isUploading)
        return;
    const bool ok = ResponseEnvelope::hasSuccessResult(result);
    switch (tag) {
    case OssService::signTag: {
        if (!ok) {
            failWithToast(result);
            return;
        }
        const Json& urls = json::member(result, "resultInfo");
        m_imageUrls = { json::description(urls, m_logoPath), json::description(urls, m_imagePath) };
        // An answer without an address for either name fails the attempt (nothing would be sent).
        if (!urls.is_object() || !json::member(urls, m_logoPath).is_string() || !json::member(urls, m_imagePath).is_string()
            || m_imageUrls[0].empty() || m_imageUrls[1].empty()) {
            finishedUploadImage(false);
            return;
        }
        m_curUploadIndex = 0;
        putImage(0);
        return;
    }
    case OssService::putTag:
        if (!ok) {
            finishedUploadImage(false);
            return;
        }
        // After the logo the index becomes 1 and the full picture goes out; after that it becomes
        // 2 and the record is saved. The album thus gets its record once both files are stored.
        // updateProgress reads the same index to know which file is moving.
        ++m_curUploadIndex;
        if (m_curUploadIndex < 2)
            putImage(m_curUploadIndex);
        else
            savePhotoRecord();
        return;
    case PhotoService::savePhotoTag:
    // The three kinds of save share one ending, since savePhotoRecord picks just one of them per
    // attempt.
    case PrivateAlbumService::savePhotoTag:
    case myAlbumSaveTag:
        if (ok)
            finishedUploadImage(true);
        else
            failWithToast(result);
        return;
    default:
        return;
    }
}

// A failure at any step ends the attempt, and nothing is resumed: the retry button begins again
// with the address request.
void UploadImageView::dataFailed(const Json&, int tag)
{
    if (m_isRequestTaskCancel || !m_isUploading)
        return;
    if (tag != myAlbumSaveTag)
        ToastChannel::show(PhotoService::networkFailureToast);
    finishedUploadImage(false);
}

// Wraps the row so that the ledger hears the save's answer too. Null means there is no send, as
// after cancelUpload, and then no save may go out.
std::shared_ptr<LedgerSendDelegate> UploadImageView::saveDelegate()
{
    if (!m_send)
        return nullptr;
    std::weak_ptr<UploadImageView> weak = std::static_pointer_cast<UploadImageView>(shared_from_this());
    // The queue, album and type are copied because the row may be gone when the answer comes. The
    // queue is told here just when a save succeeded and its row is gone or cancelled; a live row
    // reports through finishedUploadImage instead, so one save isn't announced twice.
    return m_send->delegateFor(selfDelegate(), [weak, queue = m_delegate, albumId = m_subjectId, type = m_taskType](const Json* answer) {
        auto row = weak.lock();
        if ((!row || row->m_isRequestTaskCancel) && answer && ResponseEnvelope::hasSuccessResult(*answer))
            savedWithoutRow(queue, albumId, type);
    });
}

void UploadImageView::savedWithoutRow(const std::weak_ptr<UploadImageToOSSDelegate>& queue, const std::string& albumId, int taskType)
{
    if (auto told = queue.lock())
        told->removedRowSaved(albumId, taskType);
}

void UploadImageView::savePhotoRecord()
{
    // The save takes the attempt's send over: its answer ends it whatever becomes of the row. A
    // service holds its delegate weakly until its request is out.
    auto delegate = saveDelegate();
    if (!delegate) {
        finishedUploadImage(false);
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    switch (m_taskType) {
    case UploadTaskCustomAlbum:
        std::make_shared<PrivateAlbumService>(delegate)->SaveCustomAlbumPhotos(PhotoService::deviceDigest(), user->account,
            json::integerValue(Json(m_subjectId)), m_imagePath, m_logoPath, json::integerValue(user->userId));
        return;
    case UploadTaskMyAlbum: {
        HttpRequestData request;
        request.data["photoUrl"] = m_imagePath;
        request.data["logoUrl"] = m_logoPath;
        request.data["description"] = m_photoInfo;
        // This request has no service object, so its callbacks hold the delegate strongly until
        // the answer and pass it on under myAlbumSaveTag, which brings it into dataComplete or
        // dataFailed like the others.
        VLBaseRequest::requestDictionaryWithPostURL("app/myalbum/upload", request.data,
            [delegate](const Json& answer) { delegate->dataComplete(answer, myAlbumSaveTag); },
            [delegate] { delegate->dataFailed(nullptr, myAlbumSaveTag); });
        return;
    }
    default:
        std::make_shared<PhotoService>(delegate)->postImageNew(PhotoService::deviceDigest(), m_userId, m_userType, Json(m_subjectId), user->schoolId,
            user->classId, m_imagePath, m_logoPath, m_photoInfo, 0, 0);
        return;
    }
}

// The single exit of an attempt, for early failures as well as saved photos. Success drops the
// pictures, while a failure keeps them for the retry.
void UploadImageView::finishedUploadImage(bool success)
{
    // An attempt that ends before its save ends its send; the save's answer has ended it already.
    if (m_send)
        m_send->finish();
    m_isUploading = false;
    m_uploadFinished = success;
    m_uploadSuccess = success;
    if (success) {
        m_progressView->setProgress(1, true);
        m_progressLabel->setText(doneText);
        m_progressLabel->setHidden(false);
        m_btnRetry->setHidden(true);
        clearResource();
    } else {
        m_progressLabel->setHidden(true);
        m_btnRetry->setHidden(false);
    }
    // Told last, when flags, buttons and send are settled, so a queue that reacts at once finds
    // the row ready. The album and photo ids are still valid because clearResource leaves them.
    if (auto queue = delegate())
        queue->finishedUpload(success, m_isRetry, m_subjectId, m_photoId);
}

}
