// ActivityPhotoBrowser: the plain full-screen viewer of a work's pictures (also of the homework,
// course and recipe pictures): the photo browser without its tool bars, with a slim top bar of its
// own (back, "n/m" of the page shown, rotate) and, for works, the description with emotion pictures
// in a panel at the bottom. A long press does nothing here.
//
//     auto browser = ActivityPhotoBrowser::create();
//     browser->setCurrentPhotoIndex(1);
//     browser->setPhotos(photos);
//     browser->setIsShowBars(false);
//     browser->setActivityDescription(json::text(work, "activityProductDes"));
//     browser->show();
#pragma once

#include "albums/browser/PhotoBrowser.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class Button;
class Control;
class EmojiTextLabel;
class Label;
class View;

class ActivityPhotoBrowser : public PhotoBrowser {
public:
    static constexpr double topBarHeight = 70;

    static std::shared_ptr<ActivityPhotoBrowser> create();

    const std::string& activityDescription() const { return m_activityDescription; }
    void setActivityDescription(std::string text) { m_activityDescription = std::move(text); }
    // The page on screen, as the last scroll left it.
    std::int64_t currentIndex() const { return m_currentIndex; }

    void viewDidLoad() override;
    void addToolView();
    void updateTollbarState() override;
    void photoViewImageFinishLoad(PhotoView& photoView) override;
    void updateCurrentIndex();
    void backClick() { back(); }
    void back() override;
    using PhotoBrowser::rotate;
    void rotate() { rotateImage(); }
    void rotateImage() override;
    void longPressGesture(GestureRecognizer& recognizer) override;

    const std::shared_ptr<View>& topBar() const { return m_topBar; }
    const std::shared_ptr<Label>& indexLabel() const { return m_indexLabel; }
    const std::shared_ptr<Button>& backButton() const { return m_backButton; }
    const std::shared_ptr<Control>& rotateControl() const { return m_rotateControl; }
    // None without a description.
    const std::shared_ptr<View>& descriptionPanel() const { return m_descriptionPanel; }
    const std::shared_ptr<EmojiTextLabel>& descriptionLabel() const { return m_descriptionLabel; }

protected:
    bool countsBrowses() const override { return false; }
    bool hasDescriptionBand() const override { return false; }

private:
    PhotoView* shownPage() const;

    std::int64_t m_currentIndex { 0 };
    std::string m_activityDescription;
    std::shared_ptr<View> m_topBar;
    std::shared_ptr<Label> m_indexLabel;
    std::shared_ptr<Button> m_backButton;
    std::shared_ptr<Control> m_rotateControl;
    std::shared_ptr<View> m_descriptionPanel;
    std::shared_ptr<EmojiTextLabel> m_descriptionLabel;
};

}
