// PublishImageViewController: the zone's photo post: the text with one picture, chosen from the
// library or taken with the camera through the cropper as the screen opens, put into object storage
// through a signed address before the post is saved. Opened from the centre publish menu, a saved
// post shows a new zone feed on the selected tab.
#pragma once

#include "activities/zone/PublishTextViewController.h"

#include "core/protocols/PublishImageScreen.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"

#include <memory>
#include <string>

namespace vorlo {

class Image;
class ImageView;
class OssService;

class PublishImageViewController : public PublishTextViewController, public SelectPhotoPopDelegrate, public PublishImageScreen {
public:
    static constexpr const char* kUploadFailure = "上传失败";

    void setImagePickerType(int type) { m_imagePickerType = type; }
    int imagePickerType() const { return m_imagePickerType; }
    void setIsFromFirstPage(bool fromFirstPage) { m_isFromFirstPage = fromFirstPage; }
    bool isFromFirstPage() const { return m_isFromFirstPage; }

    void viewDidLoad() override;
    void rightBtnClick() override;
    void dataComplete(const Json& result, int tag) override;

    virtual void selectPhoto();
    virtual void paiAgainBtClick();
    void selectOk(const std::vector<std::shared_ptr<Image>>& images) override;
    void selectCancel() override;
    std::shared_ptr<Image> selectImage() const override { return m_selectImage; }

    std::shared_ptr<ImageView> imageV;
    std::shared_ptr<Button> paiAgainBt;
    std::shared_ptr<OssService> ossService;

protected:
    void leaveAfterSave() override;
    // The signed address of `name` in a signing answer; none (the submission ended) when it lacks it.
    std::optional<std::string> signedAddress(const Json& result, const std::string& name);

    int m_imagePickerType { 0 };
    bool m_isFromFirstPage { false };
    std::shared_ptr<Image> m_selectImage;
    bool m_isSelectImage { false };
    std::string m_aliYunRelativeUrl;
};

}
