// JoinActivityViewController: taking part in a class activity with a work: up to three photos and a
// text (type 0), one recorded video of at most 30 seconds and a text (type 1), or a text alone
// (type 2), the text at most 140 characters. Submitting asks the server to sign one object name per
// picture (and the video), PUTs them one after another, saves the work, marks the activity lists
// for refreshing and closes.
//
//     auto join = std::make_shared<JoinActivityViewController>(Json(activityId), activityType);
//     navigation->pushViewController(join, true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/protocols/RecordeVideoDelegate.h"
#include "core/network/HeldSend.h"
#include "widgets/forms/PublishViewController.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ActivityService;
class Image;
class Label;
class OssService;

class JoinActivityViewController : public PublishViewController, public RecordeVideoDelegate, public BaseServiceDelegate {
public:
    static constexpr const char* kNibName = "JoinActivityViewController";
    static constexpr std::size_t textLimit = 140;
    static constexpr std::size_t maxPhotos = 3;
    static constexpr double recordSeconds = 30;
    static constexpr const char* kUploadFailed = "上传失败";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    JoinActivityViewController(Json activityId, int activityType);
    ~JoinActivityViewController() override;

    // Registers the screen's layout (once).
    static void registerLayout();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void rightButtonClickAction() override;
    void btnAddPictureAction(Button& sender) override;
    void btnDeleteAction() override;

    void selectComplete(const std::optional<std::vector<PickedPhoto>>& list, int resultType) override;
    void selectOk(const std::vector<std::shared_ptr<Image>>&) override { }
    void selectCancel() override { }
    void didFinishRecorde(const std::filesystem::path& url, const std::string& fileName, double totalDuration) override;

    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& replacement) override;
    void textViewDidChange(TextView& textView) override;
    void selectEmotionName(const std::string& name) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int activityType() const { return m_activityType; }
    const std::vector<PickedPhoto>& photoArr() const { return m_photoArr; }
    const std::vector<std::string>& selectedAssetURLs() const { return m_selectedAssetURLs; }
    const std::vector<std::shared_ptr<ImageView>>& selectImageViews() const { return m_selectImageViews; }
    const std::vector<std::string>& ossPathArr() const { return m_ossPathArr; }
    const std::filesystem::path& mp4() const { return m_mp4; }
    const std::shared_ptr<ActivityView>& progress() const { return activityView; }
    // The joining is one send of the app's ledger keyed by the activity, from the tap through its
    // uploads to the commit's answer: busy also while another join screen of that activity sends.
    std::string sendKey() const override { return SendLedger::key("joinActivity", m_activityId); }
    bool isSubmitting() const { return m_submission.isRunning() || SendLedger::shared().isBusy(sendKey()); }
    const std::shared_ptr<Label>& tipLabel() const { return m_tipLabel; }
    const std::shared_ptr<Label>& addType() const { return m_addType; }
    const std::shared_ptr<Button>& againBt() const { return m_againBt; }
    const std::shared_ptr<Label>& videoTime() const { return m_videoTime; }
    void setTipLabel(std::shared_ptr<Label> label) { m_tipLabel = std::move(label); }

private:
    static Nib::Objects buildJoinForm(JoinActivityViewController& owner);
    std::shared_ptr<JoinActivityViewController> self();
    void initView();
    void initData();
    void updateViewsFrameByPhotoAmount();
    void deleteImageAction(int index);
    void tapToShowFullImage(int index);
    void startRecordVideo();
    void commitImages();
    void commitVideo();
    void commitText(const std::string& videoUrl, const std::string& productUrl);
    // The overlay and the submission; false while a join of the activity is out.
    bool beginSubmitting();
    void failSubmit(const std::string& toast);
    void signingAnswered(const Json& resultInfo);
    void uploadImageByTurn(std::size_t index);
    void putCover();
    void finishSave();
    bool isSubmitStep(int tag) const;
    // Each photo as it is uploaded; false (and the submission ended) when one gives no picture.
    bool loadUploadImages();
    void findFirstHorizontalImage();

    Json m_activityId;
    int m_activityType { 0 };
    std::vector<PickedPhoto> m_photoArr;
    std::vector<std::string> m_selectedAssetURLs;
    std::vector<std::shared_ptr<ImageView>> m_selectImageViews;
    std::vector<std::shared_ptr<Image>> m_uploadImages;
    std::filesystem::path m_mp4;
    std::string m_videoName;
    std::string m_videoSignedUrl;
    std::vector<std::string> m_ossPathArr;
    // The submission under way: from the tap to its last answer.
    HeldSend m_submission;
    Json m_ossPathDic = Json::object();
    std::size_t m_curUploadIndex { 0 };
    double m_addTop { 0 };
    std::shared_ptr<Label> m_tipLabel;
    std::shared_ptr<Label> m_addType;
    std::shared_ptr<Button> m_againBt;
    std::shared_ptr<Label> m_videoTime;
    std::shared_ptr<ActivityService> m_activityServ;
    std::shared_ptr<OssService> m_ossService;
};

}
