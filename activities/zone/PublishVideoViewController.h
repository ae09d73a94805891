// PublishVideoViewController: the zone's short-video post: the text with a video recorded on the
// capture screen as the screen opens; the video and then its first picture go into object storage
// before the post is saved.
#pragma once

#include "activities/zone/PublishImageViewController.h"

#include "core/protocols/RecordeVideoDelegate.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vorlo {

class Label;

class PublishVideoViewController : public PublishImageViewController, public RecordeVideoDelegate {
public:
    explicit PublishVideoViewController(int uploadType);

    void setRecordTime(double seconds) { m_recordTime = seconds; }
    double recordTime() const { return m_recordTime; }

    void viewDidLoad() override;
    void rightBtnClick() override;
    void dataComplete(const Json& result, int tag) override;
    void paiAgainBtClick() override;
    void startRecordVideo();
    void didFinishRecorde(const std::filesystem::path& url, const std::string& fileName, double totalDuration) override;

    // "时长:%d″ 大小:%.2fM" of a recording.
    static std::string videoTimeText(double seconds, std::uintmax_t bytes);

    std::shared_ptr<Label> videoTime;

private:
    int m_uploadType { 0 };
    double m_recordTime { 15 };
    std::optional<std::filesystem::path> m_mp4;
    std::string m_videoLogoRelativeUrl;
    std::string m_videoLogoUrl;
};

}
