/*
 * Builds a fixed-size square holding an animated picture above a line of text, placed by the main
 * screen's size at construction. Adding the view to a parent is left to the caller, while
 * dismiss() takes it out again, so each new showing needs addSubview before show().
 */
#include "widgets/popups/VLLoadingAnimationView.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

// Status bar and navigation bar above the content.
constexpr double kBarsHeight = 64;
constexpr double kSide = 100;

// A picture that cannot be loaded is skipped, so the list may hold one frame or none.
std::vector<std::shared_ptr<Image>> animationFrames()
{
    std::vector<std::shared_ptr<Image>> frames;
    for (const char* name : { "loading-1", "loading-2" }) {
        if (auto image = Image::imageNamed(name))
            frames.push_back(std::move(image));
    }
    return frames;
}

}

std::shared_ptr<VLLoadingAnimationView> VLLoadingAnimationView::create()
{
    auto view = std::make_shared<VLLoadingAnimationView>(Passkey {});
    view->addViews();
    return view;
}

// On a 375 by 667 screen the origin is (137.5, 251.5): the height is centred in the 603 points
// left below the bars.
VLLoadingAnimationView::VLLoadingAnimationView(Passkey)
    : View({ (Screen::main().size().width - kSide) * 0.5, (Screen::main().size().height - kBarsHeight - kSide) * 0.5, kSide, kSide })
{
}

void VLLoadingAnimationView::addViews()
{
    m_loadingImageView = std::make_shared<ImageView>(Rect { 25, 5, 50, 50 });
    m_loadingImageView->setAnimationImages(animationFrames());
    // A count of 0 repeats without end, until dismiss() stops it.
    m_loadingImageView->setAnimationRepeatCount(0);
    m_loadingImageView->setAnimationDuration(0.5);
    addSubview(m_loadingImageView);

    m_loadingText = std::make_shared<Label>(Rect { 0, 60, kSide, 21 });
    m_loadingText->setText(" 努力加载中...");
    m_loadingText->setTextAlignment(TextAlignment::Center);
    m_loadingText->setFont(Font::systemFont(12));
    m_loadingText->setTextColor(Color::white(2.0 / 3));
    addSubview(m_loadingText);
}

void VLLoadingAnimationView::show() { m_loadingImageView->startAnimating(); }

void VLLoadingAnimationView::dismiss()
{
    m_loadingImageView->stopAnimating();
    removeFromSuperview();
}

}
