#include "app/drive/MainRoadDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <system_error>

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
            out << "drive: still loading " << static_cast<ImageView&>(*view).imageUrl() << std::endl;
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

bool MainRoadDriver::run(std::ostream& out)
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

    if (!step(out, "tab bar", [this] { return first([](const View& view) { return isClass(view, "TabBar"); }) != nullptr; }))
        return false;
    if (!step(out, "home", [this] { return homeShowsAnswers(); }))
        return false;
    stop(out, "home");
    if (!walkToFirstNotice(out))
        return false;

    if (!step(out, "person-centre tab", [this] { return tapLastTab(); }))
        return false;
    if (!step(out, "person centre", [this] { return personCentreShowsAnswers(); }))
        return false;
    stop(out, "person");
    return true;
}

// The tab bar's rightmost item, the person centre.
bool MainRoadDriver::tapLastTab()
{
    auto bar = first([](const View& view) { return isClass(view, "TabBar"); });
    std::shared_ptr<View> last;
    for (const auto& subview : bar ? bar->subviews() : std::vector<std::shared_ptr<View>> {}) {
        if (dynamic_cast<const Button*>(subview.get()) && !subview->isHidden() && (!last || subview->frame().x() > last->frame().x()))
            last = subview;
    }
    tap(last);
    return last != nullptr;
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
