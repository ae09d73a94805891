// UploadImageView: one row of the album upload queue. Started by the queue, it makes a square
// thumbnail and the upload image of its photo, asks signed storage URLs for two new object names,
// PUTs both pictures with one kilobyte counter, saves the photo record of its kind (class album,
// custom album, my album) and reports the outcome; a failed row keeps its pictures for a retry.
// An attempt holds the app's ledger of sends from its start to the save's answer, keyed by the
// album and the photo, so the same photo of the same album is saved once while a save of it is out
// (from this row or a row of a later list); the answer is recorded even when the row has gone.
//
//     auto row = UploadImageView::create({ 0, 0, width, 80 });
//     row->initData(record, UploadTaskClassAlbum);   // title; the preview follows with setPreview
//     row->setDelegate(queue);
//     row->startUpload();
#pragma once

#include "albums/upload/UploadTaskRecord.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/HeldSend.h"
#include "core/network/SendBusyWatch.h"

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class Button;
class Image;
class ImageView;
class Label;
class OssService;
class ProgressView;
class UploadService;

class UploadImageView : public View, public BaseServiceDelegate {
public:
    static constexpr double rowHeight = 80;
    static constexpr const char* waitingText = "等待上传……";
    static constexpr const char* doneText = "上传完成";

    static std::shared_ptr<UploadImageView> create(const Rect& frame);
    explicit UploadImageView(const Rect& frame);

    // The record's fields and the session's user; the title. The preview comes separately.
    void initData(const UploadTaskRecord& record, int taskType);
    // The small picture shown before the row starts: a library asset's thumbnail, or the camera
    // file read at 0.4 and drawn as a logo. Safe on a worker thread (it touches no view).
    static std::shared_ptr<Image> makePreview(const PickedPhoto& photo);
    void setPreview(std::shared_ptr<Image> preview);
    // [thumbnail, upload image] of a photo for a kind, as a row makes them when it starts; either
    // may be null when the photo yields none.
    static std::array<std::shared_ptr<Image>, 2> makeUploadImages(const PickedPhoto& photo, int taskType);
    // The ledger's key of the save of `photo` into the album of a kind: the same for every row of
    // that photo and album, whichever list it is in.
    static std::string saveKey(const PickedPhoto& photo, const std::string& albumId, int taskType);

    void startUpload();
    void btnRetryAction();
    void cancelUpload();
    void clearResource();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    // A PUT's progress as a fraction of the picture being sent.
    void updateProgress(double fraction);

    std::shared_ptr<UploadImageToOSSDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UploadImageToOSSDelegate> delegate) { m_delegate = std::move(delegate); }
    int taskType() const { return m_taskType; }
    void setTaskType(int type) { m_taskType = type; }

    bool uploadFinished() const { return m_uploadFinished; }
    bool isUploading() const { return m_isUploading; }
    bool isRetry() const { return m_isRetry; }
    bool uploadSuccess() const { return m_uploadSuccess; }
    bool isRequestTaskCancel() const { return m_isRequestTaskCancel; }
    const std::string& sendKey() const { return m_sendKey; }
    long long photoId() const { return m_photoId; }
    const std::string& subjectId() const { return m_subjectId; }
    const std::string& logoPath() const { return m_logoPath; }
    const std::string& imagePath() const { return m_imagePath; }
    std::int64_t dataSize() const { return m_dataSize; }
    std::int64_t dataLength() const { return m_dataLength; }
    std::size_t imageCount() const;

    const std::shared_ptr<ImageView>& imgSource() const { return m_imgSource; }
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<Label>& progressLabel() const { return m_progressLabel; }
    const std::shared_ptr<ProgressView>& progressView() const { return m_progressView; }
    const std::shared_ptr<Button>& btnRetry() const { return m_btnRetry; }
    const std::shared_ptr<Button>& btnDelete() const { return m_btnDelete; }

private:
    void buildViews();
    std::shared_ptr<BaseServiceDelegate> selfDelegate();
    void putImage(int index);
    void savePhotoRecord();
    void finishedUploadImage(bool success);
    void failWithToast(const Json& answer);
    // What a successful save tells when its row has gone: the queue's album screens reload.
    static void savedWithoutRow(const std::weak_ptr<UploadImageToOSSDelegate>& queue, const std::string& albumId, int taskType);
    std::shared_ptr<LedgerSendDelegate> saveDelegate();

    std::shared_ptr<ImageView> m_imgSource;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_progressLabel;
    std::shared_ptr<ProgressView> m_progressView;
    std::shared_ptr<Button> m_btnRetry;
    std::shared_ptr<Button> m_btnDelete;

    bool m_uploadFinished { false };
    std::array<std::shared_ptr<Image>, 2> m_images;
    std::array<std::string, 2> m_imageUrls;
    std::string m_logoPath;
    std::string m_imagePath;
    std::string m_uploadPath;
    bool m_isRequestTaskCancel { false };
    Json m_userId;
    Json m_userType;
    int m_curUploadIndex { 0 };
    std::string m_subjectId;
    std::string m_photoInfo;
    long long m_photoId { 0 };
    bool m_uploadSuccess { false };
    bool m_isRetry { false };
    std::int64_t m_logoLength { 0 };
    std::int64_t m_imageLength { 0 };
    PickedPhoto m_imageDataToUpload;
    bool m_isUploading { false };
    int m_taskType { UploadTaskClassAlbum };
    std::weak_ptr<UploadImageToOSSDelegate> m_delegate;
    std::int64_t m_dataSize { 0 };
    std::int64_t m_dataLength { 0 };
    // Counts the attempts, so that a callback of an earlier one (a progress callback) changes nothing.
    unsigned m_attempt { 0 };
    std::string m_sendKey;
    // The attempt's send, from its start to the save's answer; dropped with a cancelled row, which
    // ends it unless the save is out.
    std::optional<HeldSend> m_send;
    // The retry button is off while a save of this photo is out, from here or another row.
    SendBusyWatch m_retryBusy;

    std::shared_ptr<OssService> m_ossService;
    std::shared_ptr<UploadService> m_uploadService;
};

}
