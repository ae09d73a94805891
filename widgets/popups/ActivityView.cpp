/*
 * Builds and runs a loading box that covers the window until it is stopped or its time runs out.
 * The factories all go through make, which stores the settings and has main build the subviews
 * once. From then on the hidden flag decides: start acts on a hidden box, stop and timeOver on a
 * visible one. Both ways out end in takeDown, which undoes what start switched on.
 */
#include "widgets/popups/ActivityView.h"

#include "core/shell/ToastChannel.h"
#include "platform/foundation/DelayedPerform.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace vorlo {

namespace {
const char* const kDefaultTitle = "数据加载中..";
const char* const kTimeOutToast = "网络连接超时!";
const char* const kTimeOutKey = "timeOver";
}

std::shared_ptr<ActivityView> ActivityView::initWithShow(bool show) { return make(std::nullopt, show, nullptr); }

std::shared_ptr<ActivityView> ActivityView::initWithTitle(std::optional<std::string> title, bool show)
{
    return make(std::move(title), show, nullptr);
}

std::shared_ptr<ActivityView> ActivityView::initWithTitle(std::optional<std::string> title, bool show, std::shared_ptr<Image> image)
{
    return make(std::move(title), show, std::move(image));
}

std::shared_ptr<ActivityView> ActivityView::make(std::optional<std::string> title, bool show, std::shared_ptr<Image> image)
{
    // The set-up cannot move into the constructor: main may call start, which needs
    // shared_from_this, and that works only once a shared_ptr owns the view.
    auto view = std::make_shared<ActivityView>(Token {});
    view->setTitle(std::move(title));
    view->setIsshow(show);
    view->setImage(std::move(image));
    view->main();
    return view;
}

void ActivityView::main()
{
    setBackgroundColor(Color::clear());
    setFrame(Screen::main().bounds());
    if (m_image) {
        auto background = std::make_shared<ImageView>(frame());
        background->setImage(m_image);
        addSubview(background);
    }
    Point centre = bounds().center();
    // The box is centred 40 points above the middle: with bounds of 320 by 480 it starts at (110,
    // 150).
    m_box = std::make_shared<View>(Rect { centre.x - 50, centre.y - 90, 100, 100 });
    m_box->setBackgroundColor(Color::white(1.0 / 3));
    m_box->layer()->setCornerRadius(10);
    addSubview(m_box);

    m_activity = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    m_activity->setFrame({ 35, 25, 30, 30 });
    m_box->addSubview(m_activity);

    m_label = std::make_shared<Label>(Rect { 0, 70, m_box->bounds().width(), 20 });
    m_label->setFont(Font::boldSystemFont(13));
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setTextColor(Color::whiteColor());
    m_label->setBackgroundColor(Color::clear());
    // Only a missing title gets the default; an empty one stays empty.
    if (!m_title)
        m_title = kDefaultTitle;
    m_label->setText(*m_title);
    m_box->addSubview(m_label);

    // Hidden first, as start returns at once on a visible view. The stop call below then finds
    // nothing to undo.
    setHidden(true);
    if (m_isshow)
        start();
    else
        stop();
}

void ActivityView::start()
{
    if (!isHidden())
        return;
    setHidden(false);
    m_activity->startAnimating();
    Application::shared().setNetworkActivityIndicatorVisible(true);
    // The pending call holds the box, so a box whose screen has gone still takes itself down; it
    // runs as the work of the screen that started the box, which says nothing once it has been left.
    DelayedPerform::performAfterDelay(shared_from_this(), kTimeOutKey, seconds(timeOutSeconds),
        ScreenScope::bind(ScreenScope::capture(), [this] { timeOver(); }));
    auto windows = Application::shared().windows();
    if (!windows.empty())
        windows.front()->addSubview(shared_from_this());
}

void ActivityView::start(const std::string& text)
{
    m_label->setText(text);
    start();
}

void ActivityView::stop()
{
    if (isHidden())
        return;
    auto keep = shared_from_this();
    // An early end must drop the pending time-out, or it could close a box that was started again
    // in the meantime.
    DelayedPerform::cancelPreviousPerformRequests(this);
    takeDown();
}

void ActivityView::timeOver()
{
    if (isHidden())
        return;
    ToastChannel::show(kTimeOutToast);
    takeDown();
}

void ActivityView::takeDown()
{
    // The superview may hold the last reference, so this one keeps the view alive until the
    // removal returns.
    auto keep = shared_from_this();
    setHidden(true);
    m_activity->stopAnimating();
    Application::shared().setNetworkActivityIndicatorVisible(false);
    removeFromSuperview();
}

}
