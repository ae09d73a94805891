/*
 * Builds the two bars and turns taps on their controls into delegate calls that carry the bar's
 * current photo index. setPhotos creates the controls, so on each bar it comes first; state
 * setters that run before it find null members and change no control. The index is read at tap
 * time, so it has to be kept in step with the page shown. Delegates are held weakly and locked for
 * each tap, so a tap after the delegate has gone does nothing.
 */
#include "albums/browser/PhotoBars.h"

#include "core/StringUtil.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

// A negative count is raised to 0 first: cast straight to unsigned, -1 would become
// 18446744073709551615.
std::string amount(const Json& number) { return StringUtil::getStringByAmount(static_cast<std::uint64_t>(std::max(0LL, json::integerValue(number)))); }

std::shared_ptr<Label> whiteLabel(const Rect& frame, double size, TextAlignment alignment)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(alignment);
    label->setAutoresizingMask(Autoresizing::FlexibleHeight);
    return label;
}

}

// Each call creates new controls and adds them without removing earlier ones, so a bar takes one
// call. At a screen width of 320 the share button starts at x 250 and both labels at 115.
void PhotoTopbar::setPhotos(std::vector<BrowserPhoto> photos)
{
    m_photos = std::move(photos);
    const double w = Screen::main().bounds().size.width;

    m_backBtn = std::make_shared<Button>(ButtonType::Custom, Rect { 5, 27, 36, 30 });
    m_backBtn->setImage(Image::imageNamed("video-back.png"), ControlState::Normal);
    m_backBtn->addTarget([this](Control&) {
        if (auto delegate = m_delegate.lock())
            delegate->back();
    }, ControlEvent::TouchUpInside, this);
    addSubview(m_backBtn);

    m_positionLabel = whiteLabel({ w * 0.5 - 45, 30, 90, 24 }, 15, TextAlignment::Center);
    // This label has the same frame as m_seeLabel, so the two texts would overlap if both were
    // visible.
    m_positionLabel->setHidden(true);
    addSubview(m_positionLabel);

    m_shareBtn = std::make_shared<Button>(ButtonType::Custom, Rect { w - 70, 25, 65, 35 });
    m_shareBtn->setBackgroundImage(Image::imageNamed("share_bg"), ControlState::Normal);
    m_shareBtn->addTarget([this](Control&) {
        if (auto delegate = m_delegate.lock())
            delegate->share(m_currentPhotoIndex);
    }, ControlEvent::TouchUpInside, this);
    addSubview(m_shareBtn);

    m_seeLabel = whiteLabel({ w * 0.5 - 45, 30, 90, 24 }, 15, TextAlignment::Center);
    m_seeLabel->setText("1次浏览");
    addSubview(m_seeLabel);
}

// The index counts from 0 and the label from 1: index 3 of 12 photos reads "4 / 12".
void PhotoTopbar::setCurrentPhotoIndex(int index, const Json& browseNumber)
{
    m_currentPhotoIndex = index;
    if (m_positionLabel)
        m_positionLabel->setText(format("%d / %d", index + 1, static_cast<int>(m_photos.size())));
    if (m_seeLabel)
        m_seeLabel->setText(format("%@次浏览", amount(browseNumber)));
}

void PhotoTopbar::hideSeeLabel()
{
    if (m_seeLabel)
        m_seeLabel->setHidden(true);
}

void PhotoTopbar::hideShareButton()
{
    if (m_shareBtn)
        m_shareBtn->setHidden(true);
}

// The icon ends at the control's middle and the caption starts 2 points after it: in a control 120
// by 44 the icon spans x 40 to 60 at y 11 and the caption starts at 62. iconView may be null when
// the caller won't change the picture later.
std::shared_ptr<Control> PhotoToolbar::iconControl(const Rect& frame, const std::string& icon, const std::string& caption,
    std::shared_ptr<ImageView>* iconView)
{
    const double h = frame.size.height;
    auto control = std::make_shared<Control>(frame);
    auto picture = std::make_shared<ImageView>(Rect { frame.size.width * 0.5 - 20, (h - 22) * 0.5, 20, 20 });
    picture->setImage(Image::imageNamed(icon));
    control->addSubview(picture);
    auto label = whiteLabel({ picture->frame().maxX() + 2, 0, h, h }, 14, TextAlignment::Left);
    label->setText(caption);
    control->addSubview(label);
    if (iconView)
        *iconView = picture;
    return control;
}

// Praise takes the left third and rotate the right one; the middle stays free until
// addCollectButton. The spinner stands in for the hidden praise icon and runs until a state
// arrives through setPariseState.
void PhotoToolbar::setPhotos(std::vector<BrowserPhoto> photos)
{
    m_photos = std::move(photos);
    const double w = bounds().size.width;
    const double h = bounds().size.height;

    m_zanControl = std::make_shared<Control>(Rect { 0, 0, w / 3, h });
    m_label = whiteLabel({ 43, 11, 194, 21 }, 14, TextAlignment::Left);
    m_label->setText(format("%@（0）", priaseTitle));
    m_zanControl->addSubview(m_label);
    m_image = std::make_shared<ImageView>(Rect { 17, 10, 20, 21 });
    m_image->setImage(Image::imageNamed("praise_photo.png"));
    m_image->setHidden(true);
    m_zanControl->addSubview(m_image);
    m_progress = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::White);
    m_progress->setFrame({ 16, 10, 20, 20 });
    m_progress->setHidesWhenStopped(true);
    m_progress->startAnimating();
    m_zanControl->addSubview(m_progress);
    m_zanControl->addTarget([this](Control&) {
        if (auto delegate = m_delegate.lock())
            delegate->zan(m_currentPhotoIndex);
    }, ControlEvent::TouchUpInside, this);
    addSubview(m_zanControl);

    m_rotateControl = iconControl({ w - w / 3, 0, w / 3, h }, "rotate.png", "旋转", nullptr);
    m_rotateControl->addTarget([this](Control&) {
        if (auto delegate = m_delegate.lock())
            delegate->rotate(m_currentPhotoIndex);
    }, ControlEvent::TouchUpInside, this);
    addSubview(m_rotateControl);
}

// Rotate moves to the middle third and collect takes the right one: in a bar 300 wide they start
// at 100 and 200. Without an earlier setPhotos there is no rotate control, and collect still
// starts at 200.
void PhotoToolbar::addCollectButton()
{
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    if (m_rotateControl && m_zanControl)
        m_rotateControl->setFrame({ m_zanControl->frame().maxX(), 0, w / 3, h });
    const double left = m_rotateControl ? m_rotateControl->frame().maxX() : w - w / 3;
    m_collectControl = iconControl({ left, 0, w / 3, h }, "album_collect.png", "收藏", &m_collectImg);
    m_collectControl->addTarget([this](Control&) {
        if (auto delegate = m_delegate.lock())
            delegate->collect(m_currentPhotoIndex);
    }, ControlEvent::TouchUpInside, this);
    addSubview(m_collectControl);
}

void PhotoToolbar::setCurrentPhotoIndex(int index, const Json& praiseNumber)
{
    m_currentPhotoIndex = index;
    if (m_label)
        m_label->setText(format("%@(%@)", priaseTitle, amount(praiseNumber)));
}

void PhotoToolbar::setPariseState(int state)
{
    if (!m_image)
        return;
    m_image->setImage(Image::imageNamed(state != 0 ? "praise-image-click.png" : "praise_photo.png"));
    m_image->setHidden(false);
    m_progress->stopAnimating();
}

// The spinner belongs to the praise control, yet it is stopped here too, so a caller still waiting
// for a praise has to call showProgress afterwards.
void PhotoToolbar::setCollectState(int state)
{
    if (!m_collectControl)
        return;
    m_collectImg->setImage(Image::imageNamed(state != 0 ? "album_collect.png" : "album_collect_red.png"));
    m_progress->stopAnimating();
}

void PhotoToolbar::showProgress()
{
    if (!m_image)
        return;
    m_image->setHidden(true);
    // hidePraiseButton hides the spinner explicitly, so starting it again includes clearing that
    // flag.
    m_progress->setHidden(false);
    m_progress->startAnimating();
}

// The praise control itself keeps its frame, and addCollectButton still measures from its right
// edge.
void PhotoToolbar::hidePraiseButton()
{
    if (!m_label)
        return;
    m_label->setHidden(true);
    m_image->setHidden(true);
    m_progress->stopAnimating();
    m_progress->setHidden(true);
}

void PhotoToolbar::hideRotateButton(bool hidden)
{
    if (m_rotateControl)
        m_rotateControl->setHidden(hidden);
}

}
