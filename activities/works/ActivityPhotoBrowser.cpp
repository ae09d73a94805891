/*
 * Lays a slim top bar, and a description panel when there is text, over the base browser's pages
 * and keeps the page number in step with the scrolling. Loading the view takes the starting page
 * from the base browser and then builds the bars. After that a scroll update or a finished picture
 * load works out the page from the scroll offset, and back and rotate act on that page. The
 * description is read only while the bars are built, so it has to be set before the view loads.
 */
#include "activities/works/ActivityPhotoBrowser.h"

#include "activities/ActivityWorkInfo.h"

#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace vorlo {

namespace {

const Color kBrowserBarColor = Color::rgb(26, 26, 26, 0.6);

}

std::shared_ptr<ActivityPhotoBrowser> ActivityPhotoBrowser::create() { return std::make_shared<ActivityPhotoBrowser>(); }

void ActivityPhotoBrowser::viewDidLoad()
{
    PhotoBrowser::viewDidLoad();
    // Taken before any scroll has happened, so that back and rotate already act on the page the
    // browser was opened at.
    m_currentIndex = currentPhotoIndex();
    addToolView();
}

void ActivityPhotoBrowser::addToolView()
{
    const Rect bounds = view()->bounds();
    const double width = bounds.width();
    // The screen owns the bar and its buttons, so a strong pointer in their tap handlers would
    // form a cycle and keep the browser alive after it closes.
    std::weak_ptr<ActivityPhotoBrowser> weak = std::static_pointer_cast<ActivityPhotoBrowser>(shared_from_this());

    m_topBar = std::make_shared<View>(Rect { 0, 0, width, topBarHeight });
    m_topBar->setBackgroundColor(kBrowserBarColor);
    m_backButton = std::make_shared<Button>(ButtonType::Custom, Rect { 5, 30, 36, 30 });
    m_backButton->setImage(Image::imageNamed("video-back.png"), ControlState::Normal);
    m_backButton->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->backClick();
    }, ControlEvent::TouchUpInside);
    m_indexLabel = std::make_shared<Label>(Rect { width * 0.5 - 50, 20, 100, topBarHeight - 20 });
    m_indexLabel->setFont(Font::boldSystemFont(19));
    m_indexLabel->setBackgroundColor(Color::clear());
    m_indexLabel->setTextColor(Color::rgb(191, 191, 191));
    m_indexLabel->setTextAlignment(TextAlignment::Center);
    // Positions count from 0 and the label from 1: the first of three pictures reads "1/3".
    m_indexLabel->setText(format("%lu/%lu", static_cast<unsigned long>(currentPhotoIndex() + 1), static_cast<unsigned long>(photos().size())));
    const double third = width / 3;
    m_rotateControl = std::make_shared<Control>(Rect { width - third, 0, third, topBarHeight });
    m_rotateControl->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->rotate();
    }, ControlEvent::TouchUpInside);
    // Placed in the control's own coordinates: on a 375 wide screen the control is 125 wide, so
    // the icon starts at x 42.5 and, with the bar 70 high, at y 34.
    auto icon = std::make_shared<ImageView>(Rect { third * 0.5 - 20, (topBarHeight - 22) * 0.5 + 10, 20, 20 });
    icon->setImage(Image::imageNamed("rotate.png"));
    auto rotateLabel = std::make_shared<Label>(Rect { icon->frame().maxX() + 2, 20, 70, topBarHeight - 20 });
    rotateLabel->setFont(Font::systemFont(14));
    rotateLabel->setTextColor(Color::whiteColor());
    rotateLabel->setText("旋转");
    // The control takes the touches, not its icon and text.
    icon->setUserInteractionEnabled(false);
    rotateLabel->setUserInteractionEnabled(false);
    m_rotateControl->addSubview(icon);
    m_rotateControl->addSubview(rotateLabel);
    m_topBar->addSubview(m_backButton);
    m_topBar->addSubview(m_indexLabel);
    m_topBar->addSubview(m_rotateControl);
    view()->addSubview(m_topBar);

    // Without a description the panel and its label stay null.
    if (m_activityDescription.empty())
        return;
    m_descriptionLabel = std::make_shared<EmojiTextLabel>(Rect { 15, 0, width - 30, 0 });
    m_descriptionLabel->setFont(Font::systemFont(15));
    m_descriptionLabel->setTextColor(Color::whiteColor());
    m_descriptionLabel->setNumberOfLines(0);
    m_descriptionLabel->setCustomEmojiRegex(ActivityWorkInfo::emotionPattern);
    m_descriptionLabel->setCustomEmojiPlistName(ActivityWorkInfo::emotionList);
    m_descriptionLabel->setEmojiText(m_activityDescription);
    // The label starts with no height and gets it here, from the text length in UTF-16 units and
    // the number of emotion pictures. The text must be set before this, and the panel can be sized
    // only after it.
    UITool::resizeLabel(*m_descriptionLabel, static_cast<std::int64_t>(utf16Length(m_activityDescription)), m_descriptionLabel->emojiAmount());
    const double height = m_descriptionLabel->frame().height();
    // The panel sits on the bottom edge: with a view 667 high and text 40 high it starts at y 627.
    m_descriptionPanel = std::make_shared<View>(Rect { 0, bounds.height() - height, width, height });
    m_descriptionPanel->setBackgroundColor(kBrowserBarColor);
    m_descriptionPanel->addSubview(m_descriptionLabel);
    view()->addSubview(m_descriptionPanel);
}

void ActivityPhotoBrowser::updateTollbarState()
{
    const auto& scroll = photoScrollView();
    // Before layout the width can be 0, which would make the division below meaningless.
    if (!scroll || scroll->bounds().width() <= 0)
        return;
    // The cast drops the fraction, so the number moves forward only when the next page has fully
    // arrived: with pages 375 wide, offset 500 is still page 1 and 750 is page 2. A small pull
    // before the first page, such as -100, gives 0.
    m_currentIndex = static_cast<std::int64_t>(scroll->contentOffset().x / scroll->bounds().width());
    if (m_currentIndex >= 0 && static_cast<std::size_t>(m_currentIndex) < photos().size())
        updateCurrentIndex();
}

void ActivityPhotoBrowser::photoViewImageFinishLoad(PhotoView&) { updateTollbarState(); }

void ActivityPhotoBrowser::updateCurrentIndex()
{
    if (m_indexLabel)
        m_indexLabel->setText(format("%lu/%lu", static_cast<unsigned long>(m_currentIndex + 1), static_cast<unsigned long>(photos().size())));
}

// May be null, so both callers test the result and do nothing without a page.
PhotoView* ActivityPhotoBrowser::shownPage() const { return pageAt(static_cast<int>(m_currentIndex)); }

void ActivityPhotoBrowser::back()
{
    // Leaving goes through the page's own single-tap handling, with no recognizer to pass, instead
    // of closing the browser from here.
    if (auto* page = shownPage())
        page->handleSingleTap(nullptr);
}

void ActivityPhotoBrowser::rotateImage()
{
    if (auto* page = shownPage())
        page->rotateWithAngle();
}

void ActivityPhotoBrowser::longPressGesture(GestureRecognizer&) { }

}
