/*
 * Edits a post with a title, a content text and at most one picture, and leaves the sending to
 * subclasses. loadView takes the layout from a registered nib or builds it in code, then
 * viewDidLoad calls initUiView to wire the buttons and start the editing. A picture comes from the
 * photo popup through selectOk or from the server through showDetailImage, and both end in
 * showSelectImage. That method sets selectImage and uploadImage together and swaps the add button
 * for the picture; btnDeleteAction clears both and brings the button back.
 */
#include "widgets/forms/PublishViewController.h"

#include "core/media/ImageUtils.h"
#include "core/shell/AppSeams.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Bundle.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/popups/ActivityView.h"

#include <cmath>

namespace vorlo {

namespace {

Color editorBoxColor() { return Color::rgb(239, 239, 244); }

}

PublishViewController::PublishViewController(std::string nibName)
    : PublishEditingViewController(std::move(nibName))
{
}

// Fills the owner's outlets and returns the root view first, which is the element loadView takes.
// Positions are fixed offsets from the top; only widths and the scroll height follow the screen.
Nib::Objects PublishViewController::buildDefaultForm(PublishViewController& owner)
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    auto root = std::make_shared<View>(Rect { 0, 0, w, screen.height });
    root->setBackgroundColor(Color::whiteColor());
    owner.scrollView = std::make_shared<ScrollView>(Rect { 0, 0, w, screen.height - 44 });
    root->addSubview(owner.scrollView);

    // The two editors sit on boxes of the grouped colour, each with its hint until it holds text.
    owner.titleView = std::make_shared<View>(Rect { 0, 0, w, 50 });
    auto titleBox = std::make_shared<View>(Rect { 10, 5, w - 20, 40 });
    titleBox->setBackgroundColor(editorBoxColor());
    owner.textViewTitle = PublishEditingViewController::makeEditor({ 10, 5, w - 20, 40 }, 0);
    owner.titleHint = PublishEditingViewController::makeHintLabel({ 15, 15, w - 30, 20 });
    owner.titleHint->setText(Bundle::localizedString("TEXTVIEW_HINT", ""));
    // Views are added back to front, so the box lies behind the editor and the hint lies over
    // both.
    for (auto view : { titleBox, std::shared_ptr<View>(owner.textViewTitle), std::shared_ptr<View>(owner.titleHint) })
        owner.titleView->addSubview(view);
    owner.scrollView->addSubview(owner.titleView);

    owner.contentBg = std::make_shared<ImageView>(Rect { 10, 60, w - 20, 150 });
    owner.contentBg->setBackgroundColor(editorBoxColor());
    owner.textViewContent = PublishEditingViewController::makeEditor({ 10, 60, w - 20, 150 }, 1);
    owner.contentHint = PublishEditingViewController::makeHintLabel({ 15, 68, w - 30, 20 });
    owner.contentHint->setText(Bundle::localizedString("TEXTVIEW_CONTENT_HINT", ""));
    for (auto view : { std::shared_ptr<View>(owner.contentBg), std::shared_ptr<View>(owner.textViewContent), std::shared_ptr<View>(owner.contentHint) })
        owner.scrollView->addSubview(view);

    owner.btnAddPicture = std::make_shared<Button>(ButtonType::Custom, Rect { 30, 230, 80, 80 });
    owner.btnAddPicture->setBackgroundImage(Image::imageNamed("add-pic-btn"), ControlState::Normal);
    owner.scrollView->addSubview(owner.btnAddPicture);
    owner.bottomView = std::make_shared<View>(Rect { 0, 330, w, 40 });
    owner.scrollView->addSubview(owner.bottomView);

    // The emotion bar starts at y = screen height, just below the visible area, and is not added
    // to the root here.
    owner.emotionHead = std::make_shared<View>(Rect { 0, screen.height, w, PublishEditingViewController::emotionBarHeight });
    owner.emotionHead->setBackgroundColor(Color::rgb(239, 239, 244));
    owner.emotionSwitchBtn = std::make_shared<Button>(ButtonType::Custom, Rect { w - 45, 5, 30, 30 });
    owner.emotionHead->addSubview(owner.emotionSwitchBtn);
    return { root };
}

void PublishViewController::loadView()
{
    // The fallback fills the outlets itself, so it returns without the base's loading, which would
    // look for the nib.
    if (!Nib::exists(nibName())) {
        setView(buildDefaultForm(*this).front());
        return;
    }
    PublishEditingViewController::loadView();
}

void PublishViewController::viewDidLoad()
{
    // The base runs first, and initUiView follows once the view and its outlets exist.
    PublishEditingViewController::viewDidLoad();
    initUiView();
}

void PublishViewController::viewWillDisappear(bool animated)
{
    // The spinner stops whenever the screen disappears, also when another screen is merely pushed
    // over it. It is still null if initUiView has not run.
    PublishEditingViewController::viewWillDisappear(animated);
    if (activityView)
        activityView->stop();
}

void PublishViewController::initUiView()
{
    const double w = Screen::main().size().width;
    titleLabel()->setText(strTitle);
    activityView = ActivityView::initWithShow(false);
    activityView->setFrame({ 0, 64, view()->bounds().width(), view()->bounds().height() });

    btnDeleteImage = std::make_shared<Button>(ButtonType::Custom);
    btnDeleteImage->setBackgroundImage(Image::imageNamed("del-image"), ControlState::Normal);
    auto remove = weakCall(&PublishViewController::btnDeleteAction);
    btnDeleteImage->addTarget([remove](Control&) { remove(); }, ControlEvent::TouchUpInside, this);

    showSendButton();
    if (btnAddPicture) {
        // The button belongs to this screen's view tree, so a strong pointer in its action would
        // form a cycle and keep the screen alive.
        std::weak_ptr<PublishViewController> weak = weakSelf<PublishViewController>();
        btnAddPicture->addTarget([weak](Control& sender) {
            auto self = weak.lock();
            if (auto* button = dynamic_cast<Button*>(&sender); self && button)
                self->btnAddPictureAction(*button);
        }, ControlEvent::TouchUpInside, this);
    }
    buildEditing();
    // In the built form the add button ends at 230 + 80 = 310, which gives a content height of
    // 330. Without an add button the height is just 20.
    const double bottom = btnAddPicture ? btnAddPicture->frame().maxY() : 0;
    scrollView->setContentSize({ w, bottom + 20 });
}

void PublishViewController::showSendButton()
{
    rightBtn()->setFrame({ Screen::main().size().width - 65, 8, 55, 30 });
    rightBtn()->setBackgroundImage(Image::imageNamed("btn-send-bg"), ControlState::Normal);
    auto send = weakCall(&PublishViewController::sendBtnClick);
    rightBtn()->addTarget([send](Control&) { send(); }, ControlEvent::TouchUpInside, this);
}

void PublishViewController::btnAddPictureAction(Button&)
{
    openPhotoPopup();
}

void PublishViewController::btnAddPictureAction()
{
    openPhotoPopup();
}

void PublishViewController::openPhotoPopup()
{
    tapBegin();
    // The 1 asks for a single picture, which matches the one slot this form has.
    if (const auto& show = AppSeams::shared().showSelectPhotoPop)
        show(shared_from_this(), weakSelf<SelectPhotoPopDelegrate>(), 1, 0);
}

void PublishViewController::selectOk(const std::vector<std::shared_ptr<Image>>& images)
{
    if (const auto& dismiss = AppSeams::shared().dismissSelectPhotoPop)
        dismiss();
    // An empty selection leaves the current picture in place; of several images only the first is
    // used.
    if (!images.empty())
        showSelectImage(images.front());
}

void PublishViewController::showSelectImage(const std::shared_ptr<Image>& image)
{
    // The width is the divisor of the height calculation below, so an image without width is
    // turned away before any state changes.
    if (!image || image->size().width <= 0)
        return;
    const double screenWidth = Screen::main().size().width;
    // uploadImage keeps the chosen image at its own size, while selectImage is the copy scaled for
    // display. Both must be set or cleared together, because checkPublishContent tests only
    // selectImage.
    uploadImage = image;
    const double w = screenWidth - 60;
    // The picture fills the screen width less 30 on each side and keeps its proportions. On a
    // screen 320 wide, w is 260, and a 1040 x 780 image gets h = 780 * 260 / 1040 = 195.
    const double h = image->size().height * w / image->size().width;
    selectImage = ImageUtils::scaleImage(image, Size { w, h });
    const double t = std::trunc(btnAddPicture->frame().y() + 30);
    // The view and its tap are made once and reused for later pictures, so replacing a picture
    // does not stack up recognizers.
    if (!selectImageView) {
        selectImageView = std::make_shared<ImageView>();
        auto tap = std::make_shared<TapGestureRecognizer>();
        // btnAddPictureAction is overloaded; the cast picks the version without a sender.
        auto replace = weakCall(static_cast<void (PublishViewController::*)()>(&PublishViewController::btnAddPictureAction));
        tap->addTarget([replace](GestureRecognizer&) { replace(); });
        selectImageView->addGestureRecognizer(tap);
    }
    selectImageView->setFrame({ 30, t, w, h });
    selectImageView->setImage(selectImage);
    selectImageView->setUserInteractionEnabled(true);
    scrollView->addSubview(selectImageView);
    btnAddPicture->setHidden(true);
    // The button is centred on the picture's upper right corner. With w = 260 it spans x 270 to
    // 310, around the picture's right edge at 30 + 260 = 290, and it is added after the picture so
    // that it lies on top.
    btnDeleteImage->setFrame({ w + 10, t - 20, 40, 40 });
    scrollView->addSubview(btnDeleteImage);
    scrollView->setContentSize({ screenWidth, h + t + 100 });
}

void PublishViewController::showDetailImage()
{
    if (selectImageUrl.empty())
        return;
    // The view that loads stays alive with the screen until the picture arrives.
    m_detailImageView = selectImageView ? selectImageView : std::make_shared<ImageView>();
    auto target = m_detailImageView;
    std::weak_ptr<PublishViewController> weak = weakSelf<PublishViewController>();
    target->setImageWithURL(UserInfo::getImgUrl(selectImageUrl), Image::imageNamed("default-dym-image"),
        [weak](std::shared_ptr<Image> image) {
            auto self = weak.lock();
            if (!self)
                return;
            // The extra reference ends with the answer, whether or not a picture came; a failed
            // load leaves the other fields untouched.
            self->m_detailImageView = nullptr;
            if (!image)
                return;
            if (self->selectImageView)
                self->selectImageView->removeFromSuperview();
            // Dropping the old view makes showSelectImage build a fresh one with its own tap,
            // including when the loading view was a temporary one without a tap.
            self->selectImageView = nullptr;
            self->showSelectImage(image);
        });
}

bool PublishViewController::checkPublishContent() const
{
    // The title does not count: a form with only a title has nothing to publish.
    return selectImage != nullptr || !txtContent.empty();
}

void PublishViewController::btnDeleteAction()
{
    // The view is only taken off the screen and stays in selectImageView, ready for the next
    // picture. Both images are cleared so that the deleted one is neither counted as content nor
    // left for upload.
    if (selectImageView)
        selectImageView->removeFromSuperview();
    btnDeleteImage->removeFromSuperview();
    btnAddPicture->setHidden(false);
    selectImage = nullptr;
    uploadImage = nullptr;
}

}
