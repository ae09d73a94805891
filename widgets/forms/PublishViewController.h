// PublishViewController: the base of the older publish forms: a title, a content with emotion input,
// at most one picture chosen through the photo-source popup and shown scaled to the screen, and a
// send button. Feature screens subclass it and send; the base edits, shows and tests the content.
//
//     class ReleaseNoticeViewController : public PublishViewController {
//         void sendBtnClick() override { PublishViewController::sendBtnClick(); if (checkPublishContent()) ... }
//     };
#pragma once

#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "platform/ui/Nib.h"
#include "widgets/forms/PublishEditingViewController.h"

#include <memory>
#include <string>

namespace vorlo {

class ActivityView;
class Image;
class ImageView;

class PublishViewController : public PublishEditingViewController, public SelectPhotoPopDelegrate {
public:
    // The homework, course and recipe screens pass "PublishViewController"; the others their own
    // class's nib. Without a builder under the name the app's form is built.
    explicit PublishViewController(std::string nibName = "PublishViewController");

    // The app's form: the outlets for `owner`, the screen's view first.
    static Nib::Objects buildDefaultForm(PublishViewController& owner);

    // Outlets of the nib besides the editors.
    std::shared_ptr<ImageView> contentBg;
    std::shared_ptr<Button> btnAddPicture;
    std::shared_ptr<View> bottomView;

    // Made by the base.
    std::shared_ptr<Button> btnDeleteImage;
    std::shared_ptr<ImageView> selectImageView;
    std::shared_ptr<ActivityView> activityView;

    std::string detailId;
    Json selectClassId;
    // The picture as shown (non-null: a picture is present) and as chosen, for the upload.
    std::shared_ptr<Image> selectImage;
    std::shared_ptr<Image> uploadImage;
    // Relative URL of the modified item's picture; empty for none.
    std::string selectImageUrl;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    virtual void initUiView();
    void showSendButton() override;

    // The add button, and a tap on the shown picture: the photo-source popup for one picture.
    virtual void btnAddPictureAction(Button& sender);
    virtual void btnAddPictureAction();
    void selectCancel() override { }
    void selectOk(const std::vector<std::shared_ptr<Image>>& images) override;
    virtual void showSelectImage(const std::shared_ptr<Image>& image);
    // Loads the modified item's picture (after the view is built).
    virtual void showDetailImage();
    virtual bool checkPublishContent() const;
    virtual void btnDeleteAction();

private:
    void openPhotoPopup();

    std::shared_ptr<ImageView> m_detailImageView;
};

}
