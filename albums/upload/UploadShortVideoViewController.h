// UploadShortVideoViewController: records a short video (15 seconds at most) and publishes it into a
// class album. It opens the recorder at once, shows the recording's first frame as its cover with
// its length and size, takes a description with emotions and, when opened from the tab bar, the
// target album; Submit signs both object names, PUTs the video and then the cover, and saves the
// album item, each step started by the answer of the one before, behind a blocking indicator.
//
//     auto screen = UploadShortVideoViewController::initWithAlbumId(Json("44"));
//     screen->setDelegate(photoList);                  // hears publishComplete after the save
//     navigation->pushViewController(screen, false);
#pragma once

#include "albums/PhotoDescription.h"
#include "albums/upload/SelectAlbumDelegate.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/protocols/RecordeVideoDelegate.h"
#include "core/protocols/ZoneContentPublishDelegate.h"
#include "widgets/forms/PublishEditingViewController.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace vorlo {

class ActivityView;
class AlbumService;
class Button;
class ImageView;
class Label;
class OssService;
class PhotoService;

class UploadShortVideoViewController : public PublishEditingViewController,
                                       public BaseServiceDelegate,
                                       public SelectAlbumDelegate,
                                       public RecordeVideoDelegate {
public:
    static constexpr const char* title = "添加短视频";
    static constexpr double crameTime = 15;
    static constexpr std::size_t descriptionLimit = PhotoDescription::limit;
    static constexpr const char* descriptionTooLongToast = PhotoDescription::tooLongMessage;
    static constexpr const char* noVideoToast = "您还没有录制视频";
    static constexpr const char* noAlbumToast = "请选择您要上传的相册";
    static constexpr const char* uploadFailedToast = "上传失败";
    static constexpr const char* videoContentType = "video/mpeg4";
    static constexpr const char* coverContentType = "image/jpg";

    // Opened from the tab bar (tag 1): the album is chosen on this screen.
    static std::shared_ptr<UploadShortVideoViewController> initWithTag(int tag);
    // Opened from an album's photo list: the video goes into that album.
    static std::shared_ptr<UploadShortVideoViewController> initWithAlbumId(Json albumId);

    UploadShortVideoViewController(bool isFromFirstPage, Json selectAlbumId);
    ~UploadShortVideoViewController() override;

    // "时长:%d″ 大小:%.2fM": whole seconds (the fraction dropped) and the size in megabytes.
    static std::string videoInfoText(double seconds, std::uintmax_t bytes);

    std::shared_ptr<ZoneContentPublishDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ZoneContentPublishDelegate> delegate) { m_delegate = std::move(delegate); }

    bool isFromFirstPage() const { return m_isFromFirstPage; }
    const Json& selectAlbumId() const { return m_selectAlbumId; }
    const std::string& selectAlbumName() const { return m_selectAlbumName; }
    const std::filesystem::path& mp4() const { return m_mp4; }
    const std::string& videoPathAtOss() const { return m_videoPathAtOss; }
    const std::string& videoLogoPathAtOss() const { return m_videoLogoPathAtOss; }
    const std::shared_ptr<ActivityView>& progress() const { return m_progress; }

    // The screen's views.
    const std::shared_ptr<TextView>& textView() const { return textViewContent; }
    const std::shared_ptr<Label>& editHintLabel() const { return contentHint; }
    const std::shared_ptr<View>& selectAlbumView() const { return m_selectAlbumView; }
    const std::shared_ptr<Label>& albumName() const { return m_albumName; }
    const std::shared_ptr<ImageView>& videoLogo() const { return m_videoLogo; }
    const std::shared_ptr<Button>& videoIcon() const { return m_videoIcon; }
    const std::shared_ptr<Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<Button>& retryButton() const { return m_retryButton; }
    const std::shared_ptr<Label>& tipLabel() const { return m_tipLabel; }

    void loadView() override;
    void viewDidLoad() override;

    // Submit.
    void rightButtonClickAction() override;
    // The video saved into the chosen album.
    std::string sendKey() const override;
    // Record again.
    void retryButtonClickAction();
    void startRecordVideo();
    // The album row: the upload target choice, with this screen as its delegate.
    void selectAlbumClickAction();

    void didFinishRecorde(const std::filesystem::path& url, const std::string& fileName, double totalDuration) override;
    void selectAlbumResult(const std::string& albumName, const Json& albumId) override;
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // The description: cut back to the limit, the hint over empty text, emotions at the caret.
    void textViewDidChange(TextView& textView) override;
    void selectEmotionName(const std::string& name) override;
    void deleteEmotion() override;

private:
    void buildLayout();
    void showAlbumName();
    void updateHint(const char* emptyHint);
    bool isSubmitStep(int tag) const;
    // The submission stops where it is: the indicator goes, the toast shows, the recording stays.
    void failSubmit(const std::string& toast);
    void signingAnswered(const Json& resultInfo);
    void putCover();
    void saveVideo();
    void finishSave();

    bool m_isFromFirstPage { false };
    Json m_selectAlbumId;
    std::string m_selectAlbumName;
    std::filesystem::path m_mp4;
    std::string m_videoPathAtOss;
    std::string m_videoLogoPathAtOss;
    std::string m_videoLogoFullPathAtOss;
    std::weak_ptr<ZoneContentPublishDelegate> m_delegate;

    std::shared_ptr<PhotoService> m_photoService;
    std::shared_ptr<OssService> m_ossService;
    std::shared_ptr<AlbumService> m_albumService;
    std::shared_ptr<ActivityView> m_progress;

    std::shared_ptr<View> m_selectAlbumView;
    std::shared_ptr<Label> m_albumName;
    std::shared_ptr<ImageView> m_videoLogo;
    std::shared_ptr<Button> m_videoIcon;
    std::shared_ptr<Label> m_timeLabel;
    std::shared_ptr<Button> m_retryButton;
    std::shared_ptr<Label> m_tipLabel;
};

}
