// PhotoTopbar and PhotoToolbar: the two bars the photo browser lays over a picture. The top bar
// holds back, a share (more) button, the browse count and a hidden position label; the tool bar
// holds praise, rotate and, when added, collect. Both only draw and forward taps to their delegate.
//
//     auto toolbar = std::make_shared<PhotoToolbar>(Rect { 0, h - 44, w, 44 });
//     toolbar->setPhotos(photos);              // builds the controls
//     toolbar->setDelegate(browser);
//     toolbar->setCurrentPhotoIndex(3, 12);    // "点赞(12)"
#pragma once

#include "core/requests/BrowserPhoto.h"

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class Label;

struct PhotoTopbarDelegate {
    virtual ~PhotoTopbarDelegate() = default;
    virtual void back() { }
    virtual void share(int /*index*/) { }
};

struct PhotoToolbarDelegate {
    virtual ~PhotoToolbarDelegate() = default;
    virtual void zan(int /*index*/) { }
    virtual void collect(int /*index*/) { }
    virtual void rotate(int /*index*/) { }
};

class PhotoTopbar : public View {
public:
    using View::View;

    const std::vector<BrowserPhoto>& photos() const { return m_photos; }
    // Keeps the list and builds the bar's content from the main screen's width.
    void setPhotos(std::vector<BrowserPhoto> photos);
    std::shared_ptr<PhotoTopbarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PhotoTopbarDelegate> delegate) { m_delegate = std::move(delegate); }
    int currentPhotoIndex() const { return m_currentPhotoIndex; }
    void setCurrentPhotoIndex(int index) { m_currentPhotoIndex = index; }
    // The position label "%d / %d" and the browse label "%@次浏览".
    void setCurrentPhotoIndex(int index, const Json& browseNumber);
    void hideSeeLabel();
    void hideShareButton();

    const std::shared_ptr<Button>& shareBtn() const { return m_shareBtn; }
    const std::shared_ptr<Button>& backBtn() const { return m_backBtn; }
    const std::shared_ptr<Label>& seeLabel() const { return m_seeLabel; }
    const std::shared_ptr<Label>& positionLabel() const { return m_positionLabel; }

private:
    std::vector<BrowserPhoto> m_photos;
    int m_currentPhotoIndex { 0 };
    std::weak_ptr<PhotoTopbarDelegate> m_delegate;
    std::shared_ptr<Button> m_backBtn;
    std::shared_ptr<Button> m_shareBtn;
    std::shared_ptr<Label> m_seeLabel;
    std::shared_ptr<Label> m_positionLabel;
};

class PhotoToolbar : public View {
public:
    static constexpr const char* priaseTitle = "点赞";

    using View::View;

    const std::vector<BrowserPhoto>& photos() const { return m_photos; }
    // Keeps the list and builds the praise and rotate controls from the bar's frame.
    void setPhotos(std::vector<BrowserPhoto> photos);
    std::shared_ptr<PhotoToolbarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PhotoToolbarDelegate> delegate) { m_delegate = std::move(delegate); }
    int currentPhotoIndex() const { return m_currentPhotoIndex; }
    void setCurrentPhotoIndex(int index) { m_currentPhotoIndex = index; }
    // The caption "点赞(%@)" with the count as an amount text.
    void setCurrentPhotoIndex(int index, const Json& praiseNumber);
    // Non-zero: praised. Shows the icon and stops the spinner.
    void setPariseState(int state);
    // Zero: already collected (the red icon). Nothing before addCollectButton.
    void setCollectState(int state);
    void showProgress();
    void hidePraiseButton();
    void hideRotateButton(bool hidden);
    void addCollectButton();

    const std::shared_ptr<Control>& zanControl() const { return m_zanControl; }
    const std::shared_ptr<Label>& label() const { return m_label; }
    const std::shared_ptr<ImageView>& image() const { return m_image; }
    const std::shared_ptr<ActivityIndicatorView>& progress() const { return m_progress; }
    const std::shared_ptr<Control>& rotateControl() const { return m_rotateControl; }
    const std::shared_ptr<Control>& collectControl() const { return m_collectControl; }
    const std::shared_ptr<ImageView>& collectImg() const { return m_collectImg; }

private:
    // A control of a third of the bar with an icon and a caption beside it.
    std::shared_ptr<Control> iconControl(const Rect& frame, const std::string& icon, const std::string& caption,
        std::shared_ptr<ImageView>* iconView);

    std::vector<BrowserPhoto> m_photos;
    int m_currentPhotoIndex { 0 };
    std::weak_ptr<PhotoToolbarDelegate> m_delegate;
    std::shared_ptr<Control> m_zanControl;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<ImageView> m_image;
    std::shared_ptr<ActivityIndicatorView> m_progress;
    std::shared_ptr<Control> m_rotateControl;
    std::shared_ptr<Control> m_collectControl;
    std::shared_ptr<ImageView> m_collectImg;
};

}
