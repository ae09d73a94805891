#include "app/drive/MainRoadDriver.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>

namespace vorlo {

namespace {

bool isClass(const View& view, std::string_view name) { return ViewTreeDump::className(view) == name; }

bool isLoadingPicture(const View& view)
{
    auto* image = dynamic_cast<const ImageView*>(&view);
    return image && image->isLoadingImage();
}

bool insideScrollView(const View& view)
{
    for (auto parent = view.superview(); parent; parent = parent->superview()) {
        if (dynamic_cast<const ScrollView*>(parent.get()))
            return true;
    }
    return false;
}

void collect(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& test, std::vector<std::shared_ptr<View>>& found)
{
    if (!view || view->isHidden())
        return;
    if (test(*view))
        found.push_back(view);
    for (const auto& subview : view->subviews())
        collect(subview, test, found);
}

}

MainRoadDriver::MainRoadDriver(Options options, WindowSource window)
    : m_options(std::move(options))
    , m_window(std::move(window))
{
}

std::vector<std::string> MainRoadDriver::homeSectionClasses()
{
    return { "VLMainActivityView", "VLDynamicView", "VLMainGiftView", "VLMainServiceView", "VLMainScoreRankView" };
}

std::vector<std::shared_ptr<View>> MainRoadDriver::findViews(const std::shared_ptr<View>& root, const std::function<bool(const View&)>& test)
{
    std::vector<std::shared_ptr<View>> found;
    collect(root, test, found);
    return found;
}

std::shared_ptr<View> MainRoadDriver::first(const std::function<bool(const View&)>& test) const
{
    auto found = findViews(m_window ? m_window() : nullptr, test);
    return found.empty() ? nullptr : found.front();
}

void MainRoadDriver::tap(const std::shared_ptr<View>& view)
{
    auto window = m_window ? m_window() : nullptr;
    if (!window || !view)
        return;
    Rect bounds = view->bounds();
    window->tapAt(view->convertPoint({ bounds.x() + bounds.width() / 2, bounds.y() + bounds.height() / 2 }, window.get()));
    RunLoop::main().runUntilIdle();
}

bool MainRoadDriver::step(std::ostream& out, const std::string& name, const std::function<bool()>& done)
{
    out << "drive: " << name << std::endl;
    if (RunLoop::main().runUntil(done, m_options.stepTimeout))
        return true;
    m_failedStep = name;
    out << "drive: step \"" << name << "\" timed out" << std::endl;
    if (auto window = m_window ? m_window() : nullptr) {
        for (const auto& view : findViews(window, isLoadingPicture))
            out << "drive: still loading " << escapedControls(static_cast<ImageView&>(*view).imageUrl()) << std::endl;
        out << "== " << name << " (timed out) ==" << std::endl << ViewTreeDump::dump(*window) << std::flush;
    }
    return false;
}

// The welcome picture covers the whole window outside any scrolling view until it has gone.
bool MainRoadDriver::welcomeGone() const
{
    auto window = m_window ? m_window() : nullptr;
    if (!window)
        return false;
    Size size = window->bounds().size;
    return !first([&](const View& view) {
        return isClass(view, "ImageView") && view.frame().size == size && !insideScrollView(view);
    });
}

// The guide: a paging scroll view of the window's size, three pages wide.
std::shared_ptr<View> MainRoadDriver::guidePages() const
{
    auto window = m_window ? m_window() : nullptr;
    if (!window)
        return nullptr;
    Size size = window->bounds().size;
    return first([&](const View& view) {
        auto* scroll = dynamic_cast<const ScrollView*>(&view);
        return scroll && scroll->isPagingEnabled() && view.frame().size == size && scroll->contentSize().width >= 3 * size.width;
    });
}

// The header's banners hold items (or the ad strip folded away), each section is there, and no
// picture on the screen is still on its way.
bool MainRoadDriver::homeShowsAnswers() const
{
    auto header = first([](const View& view) { return isClass(view, "VLMainHeaderView"); });
    if (!header)
        return false;
    auto banners = findViews(header, [](const View& view) { return dynamic_cast<const SwipeView*>(&view) != nullptr; });
    if (banners.empty())
        return false;
    for (const auto& banner : banners) {
        if (static_cast<SwipeView&>(*banner).numberOfItems() == 0 && banner->frame().height() > 0)
            return false;
    }
    for (const auto& name : m_options.sectionClasses) {
        if (!first([&](const View& view) { return isClass(view, name); }))
            return false;
    }
    return noPictureLoading();
}

bool MainRoadDriver::noPictureLoading() const
{
    return findViews(m_window ? m_window() : nullptr, isLoadingPicture).empty();
}

std::string MainRoadDriver::dumpOf(const std::string& stop) const
{
    for (const auto& [name, dump] : m_dumps)
        if (name == stop)
            return dump;
    return {};
}

// The back button: the button at the navigation bar's left edge.
std::shared_ptr<View> MainRoadDriver::backButton() const
{
    auto bar = first([](const View& view) { return isClass(view, "NavigationBar"); });
    if (!bar)
        return nullptr;
    auto buttons = findViews(bar, [](const View& view) { return dynamic_cast<const Button*>(&view) && view.frame().x() < 10; });
    return buttons.empty() ? nullptr : buttons.front();
}

bool MainRoadDriver::walkToFirstNotice(std::ostream& out)
{
    std::shared_ptr<View> entry;
    bool entryFound = step(out, "notice entry", [&] {
        auto header = first([](const View& view) { return isClass(view, "VLMainHeaderView"); });
        auto found = findViews(header, [](const View& view) { return dynamic_cast<const Label*>(&view) && view.debugText() == "通知"; });
        entry = found.empty() ? nullptr : found.front();
        return entry != nullptr;
    });
    if (!entryFound)
        return false;
    tap(entry);
    // The list's top row (rows are not kept in the order they show).
    auto firstRow = [this]() -> std::shared_ptr<View> {
        auto rows = findViews(m_window ? m_window() : nullptr, [](const View& view) { return isClass(view, "VLNoticeCell"); });
        auto top = std::min_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
        return top == rows.end() ? nullptr : *top;
    };
    if (!step(out, "notice list", [&] { return firstRow() && noPictureLoading(); }))
        return false;
    tap(firstRow());
    if (!step(out, "notice", [this] {
            return first([](const View& view) { return isClass(view, "VLNoticeContentCell"); })
                && first([](const View& view) { return isClass(view, "CommentListCell"); }) && noPictureLoading();
        }))
        return false;
    stop(out, "notice");
    tap(backButton());
    if (!step(out, "notice list again", [&] { return firstRow() && !first([](const View& view) { return isClass(view, "VLNoticeContentCell"); }); }))
        return false;
    tap(backButton());
    return step(out, "home again", [this] { return homeShowsAnswers(); });
}

// The view of a class under the window, the one nearest the top left when several show.
std::shared_ptr<View> MainRoadDriver::topLeftOf(const std::string& className) const
{
    auto window = m_window ? m_window() : nullptr;
    auto views = findViews(window, [&](const View& view) { return isClass(view, className); });
    std::shared_ptr<View> best;
    Point bestAt;
    for (const auto& view : views) {
        Point at = view->convertPoint({ 0, 0 }, window.get());
        if (!best || at.y < bestAt.y - 0.5 || (std::abs(at.y - bestAt.y) <= 0.5 && at.x < bestAt.x)) {
            best = view;
            bestAt = at;
        }
    }
    return best;
}

// Home, "相册", the class album list, its first album and that album's second photo in the
// browser; then back to the home page.
bool MainRoadDriver::walkToAlbumPhoto(std::ostream& out)
{
    std::shared_ptr<View> entry;
    if (!step(out, "album entry", [&] {
            auto header = first([](const View& view) { return isClass(view, "VLMainHeaderView"); });
            auto found = findViews(header, [](const View& view) { return dynamic_cast<const Label*>(&view) && view.debugText() == "相册"; });
            entry = found.empty() ? nullptr : found.front();
            return entry != nullptr;
        }))
        return false;
    tap(entry);
    if (!step(out, "album list", [this] { return topLeftOf("AlbumCell") && noPictureLoading(); }))
        return false;
    tap(topLeftOf("AlbumCell"));
    // The album's photos, grouped by day; the second photo of the first day.
    auto secondPhoto = [this]() -> std::shared_ptr<View> {
        auto window = m_window ? m_window() : nullptr;
        auto photos = findViews(window, [](const View& view) { return isClass(view, "PhotoCell"); });
        std::sort(photos.begin(), photos.end(), [&](const auto& a, const auto& b) {
            Point pa = a->convertPoint({ 0, 0 }, window.get());
            Point pb = b->convertPoint({ 0, 0 }, window.get());
            return pa.y < pb.y - 0.5 || (std::abs(pa.y - pb.y) <= 0.5 && pa.x < pb.x);
        });
        return photos.size() >= 2 ? photos[1] : nullptr;
    };
    if (!step(out, "album photos", [&] { return secondPhoto() && noPictureLoading(); }))
        return false;
    tap(secondPhoto());
    if (!step(out, "photo browser", [this] { return first([](const View& view) { return isClass(view, "PhotoView"); }) && noPictureLoading(); }))
        return false;
    stop(out, "album");
    // The browser's back button, at the top left of its bar.
    auto browserBack = [this]() -> std::shared_ptr<View> {
        auto bars = first([](const View& view) { return isClass(view, "PhotoTopbar"); });
        auto buttons = findViews(bars, [](const View& view) { return dynamic_cast<const Button*>(&view) && view.frame().x() < 10 && view.frame().y() < 40; });
        return buttons.empty() ? nullptr : buttons.front();
    };
    if (!step(out, "photo browser back", [&] { return browserBack() != nullptr; }))
        return false;
    tap(browserBack());
    if (!step(out, "album photos again", [this] { return !first([](const View& view) { return isClass(view, "PhotoView"); }) && backButton(); }))
        return false;
    tap(backButton());
    if (!step(out, "album list again", [this] { return topLeftOf("AlbumCell") && !topLeftOf("PhotoCell") && backButton(); }))
        return false;
    tap(backButton());
    return step(out, "home after the album", [this] { return homeShowsAnswers(); });
}

// A picture of the play window, to tell whether the video moves.
std::vector<unsigned char> MainRoadDriver::playWindowPicture() const
{
    auto play = first([](const View& view) { return isClass(view, "PlayWindow"); });
    return play ? pictureOf(*play) : std::vector<unsigned char> {};
}

std::vector<unsigned char> MainRoadDriver::pictureOf(const View& view)
{
    if (view.bounds().width() <= 0 || view.bounds().height() <= 0)
        return {};
    auto surface = ViewRenderer::render(view, 1);
    if (!surface)
        return {};
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const std::size_t size = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())) * static_cast<std::size_t>(cairo_image_surface_get_height(surface.get()));
    return data ? std::vector<unsigned char>(data, data + size) : std::vector<unsigned char> {};
}

bool MainRoadDriver::isBlank(const std::vector<unsigned char>& picture)
{
    return std::all_of(picture.begin(), picture.end(), [&](unsigned char byte) { return byte == picture.front(); });
}

// The video tab, its first camera and the live screen, until the picture moves; then back.
bool MainRoadDriver::walkToLiveCamera(std::ostream& out)
{
    if (!step(out, "video tab", [this] { return tapTab(1); }))
        return false;
    if (!step(out, "camera list", [this] { return topLeftOf("VLCameraCell") && noPictureLoading(); }))
        return false;
    // The list may still be reloading its cameras when the first tap lands (a second list answer
    // replaces its rows): as a finger would, tap the camera again each second until the live screen
    // opens.
    tap(topLeftOf("VLCameraCell"));
    auto cameraTapped = std::chrono::steady_clock::now();
    std::vector<unsigned char> earlier;
    // The pictures come from the camera kit's threads in real time. On a manual clock the loop jumps
    // from timer to timer as soon as it is idle, so each look waits a moment of real time: the step's
    // time then runs out only once the threads have had their share of it, however busy the machine.
    auto giveThreadsTime = [] {
        if (Clock::current().isManual())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    bool moved = step(out, "live picture", [&] {
        giveThreadsTime();
        if (!first([](const View& view) { return isClass(view, "PlayWindow"); })) {
            const auto now = std::chrono::steady_clock::now();
            if (now - cameraTapped > std::chrono::seconds(1) && topLeftOf("VLCameraCell")) {
                cameraTapped = now;
                tap(topLeftOf("VLCameraCell"));
            }
            return false;
        }
        auto now = playWindowPicture();
        if (now.empty())
            return false;
        // Any picture at all first, then one that differs from it.
        if (isBlank(now))
            return false;
        if (earlier.empty()) {
            earlier = std::move(now);
            return false;
        }
        return now != earlier;
    });
    if (!moved)
        return false;
    stop(out, "live");
    auto liveBack = [this]() -> std::shared_ptr<View> {
        return first([](const View& view) {
            return dynamic_cast<const Button*>(&view) && view.frame() == Rect { 10, 10, 44, 44 } && view.superview() && !dynamic_cast<const Button*>(view.superview().get());
        });
    };
    // The tool bar with the back button shows for a while on a tap on the picture (and a tap while it
    // shows hides it): tap again each second until it shows.
    std::optional<std::chrono::steady_clock::time_point> tapped;
    if (!step(out, "live back", [&] {
            if (liveBack())
                return true;
            const auto now = std::chrono::steady_clock::now();
            if (!tapped || now - *tapped > std::chrono::seconds(1)) {
                tapped = now;
                tap(first([](const View& view) { return isClass(view, "PlayWindow"); }));
            }
            return liveBack() != nullptr;
        }))
        return false;
    tap(liveBack());
    return step(out, "camera list again", [this] { return topLeftOf("VLCameraCell") && !first([](const View& view) { return isClass(view, "PlayWindow"); }); });
}

const std::string& MainRoadDriver::lastDump() const
{
    static const std::string none;
    return m_dumps.empty() ? none : m_dumps.back().second;
}

void MainRoadDriver::stop(std::ostream& out, const std::string& name)
{
    auto window = m_window();
    m_dumps.emplace_back(name, ViewTreeDump::dump(*window));
    out << "== " << name << " ==" << std::endl << m_dumps.back().second << std::flush;
    std::error_code error;
    std::filesystem::create_directories(m_options.outFolder, error);
    m_pngPath = m_options.outFolder / (name + ".png");
    if (ViewRenderer::writePng(*window, m_pngPath, m_options.scale))
        out << "drive: saved " << m_pngPath.string() << std::endl;
    else
        out << "drive: could not save " << m_pngPath.string() << std::endl;
}

bool MainRoadDriver::signIn(std::ostream& out)
{
    m_failedStep.clear();
    if (!step(out, "welcome", [this] { return welcomeGone(); }))
        return false;
    if (auto guide = std::dynamic_pointer_cast<ScrollView>(guidePages())) {
        double width = guide->bounds().width();
        for (int page = 1; page <= 2; ++page) {
            guide->dragBy({ -width, 0 });
            RunLoop::main().runUntilIdle();
        }
        if (!step(out, "guide", [&] { return guide->contentOffset().x >= 2 * width; }))
            return false;
        tap(guide);
        if (!step(out, "guide gone", [this] { return !guidePages(); }))
            return false;
    }

    std::shared_ptr<TextField> account;
    std::shared_ptr<TextField> password;
    std::shared_ptr<View> login;
    bool formFound = step(out, "sign-in form", [&] {
        account = std::dynamic_pointer_cast<TextField>(first([](const View& view) {
            auto* field = dynamic_cast<const TextField*>(&view);
            return field && !field->isSecureTextEntry();
        }));
        password = std::dynamic_pointer_cast<TextField>(first([](const View& view) {
            auto* field = dynamic_cast<const TextField*>(&view);
            return field && field->isSecureTextEntry();
        }));
        login = first([](const View& view) { return dynamic_cast<const Button*>(&view) && view.debugText() == "登录"; });
        return account && password && login;
    });
    if (!formFound)
        return false;
    out << "drive: typing the account " << m_options.account << " and its password" << std::endl;
    tap(account);
    account->insertText(m_options.account);
    tap(password);
    password->insertText(m_options.password);
    tap(login);

    return step(out, "tab bar", [this] { return first([](const View& view) { return isClass(view, "TabBar"); }) != nullptr; });
}

bool MainRoadDriver::run(std::ostream& out)
{
    if (!signIn(out))
        return false;
    if (!step(out, "home", [this] { return homeShowsAnswers(); }))
        return false;
    stop(out, "home");
    if (!walkToFirstNotice(out))
        return false;
    if (!walkToAlbumPhoto(out))
        return false;
    if (!walkToLiveCamera(out))
        return false;
    if (!walkToFirstActivity(out))
        return false;

    if (!step(out, "person-centre tab", [this] { return tapLastTab(); }))
        return false;
    if (!step(out, "person centre", [this] { return personCentreShowsAnswers(); }))
        return false;
    stop(out, "person");
    return true;
}

// The activities tab (the second item from the right), its list and the first activity's page with
// its works; then back to the list.
bool MainRoadDriver::walkToFirstActivity(std::ostream& out)
{
    if (!step(out, "activities tab", [this] { return tapTab(-2); }))
        return false;
    if (!step(out, "activity centre", [this] { return topLeftOf("ActivityTableViewCell") && noPictureLoading(); }))
        return false;
    tap(topLeftOf("ActivityTableViewCell"));
    // The page is in once the tab bar has gone (the page's header shows the activity's card too).
    if (!step(out, "activity page", [this] {
            return topLeftOf("ActivityWorkCell") && !first([](const View& view) { return isClass(view, "TabBar"); }) && noPictureLoading();
        }))
        return false;
    stop(out, "activity");
    tap(backButton());
    return step(out, "activity centre again", [this] {
        return topLeftOf("ActivityTableViewCell") && !topLeftOf("ActivityWorkCell") && first([](const View& view) { return isClass(view, "TabBar"); });
    });
}

// The tab bar's rightmost item, the person centre.
bool MainRoadDriver::tapLastTab() { return tapTab(-1); }

// The tab bar's item at `index` from the left (-1: the rightmost, -2 the one before it).
bool MainRoadDriver::tapTab(int index)
{
    auto bar = first([](const View& view) { return isClass(view, "TabBar"); });
    std::vector<std::shared_ptr<View>> items;
    for (const auto& subview : bar ? bar->subviews() : std::vector<std::shared_ptr<View>> {}) {
        if (dynamic_cast<const Button*>(subview.get()) && !subview->isHidden())
            items.push_back(subview);
    }
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
    if (items.empty() || index >= static_cast<int>(items.size()))
        return false;
    const int count = static_cast<int>(items.size());
    if (index < -count)
        return false;
    auto item = items[static_cast<std::size_t>(index < 0 ? count + index : index)];
    tap(item);
    return true;
}

// The person-centre header shows its continuous-login answer (the claim button's score) and no
// picture on the screen is still on its way.
bool MainRoadDriver::personCentreShowsAnswers() const
{
    auto header = first([](const View& view) { return isClass(view, "VLHeaderReusableView"); });
    if (!header)
        return false;
    auto claim = findViews(header, [](const View& view) {
        const std::string title = view.debugText();
        return dynamic_cast<const Button*>(&view) && !title.empty() && title != "填写邀请码" && title != "已填写";
    });
    return !claim.empty() && noPictureLoading();
}

}
