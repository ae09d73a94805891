#include "app/drive/GalleryDriver.h"

#include "app/drive/GalleryPictures.h"
#include "app/drive/MainRoadDriver.h"
#include "cameraplay/PlayWindow.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/ToastPopup.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace vorlo {

namespace {

// Sample arguments name the sample school's own addresses as "{baseUrl}…" (a video to play, say):
// filled in with the base address the program runs against.
void fillBaseUrl(nlohmann::json& value, const std::string& baseUrl)
{
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        for (std::size_t at = text.find("{baseUrl}"); at != std::string::npos; at = text.find("{baseUrl}", at + baseUrl.size()))
            text.replace(at, 9, baseUrl);
        value = text;
    } else if (value.is_structured()) {
        for (auto& element : value)
            fillBaseUrl(element, baseUrl);
    }
}


std::string htmlEscaped(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The share of the area below the title bar one colour may cover before the page counts as blank:
// a filled page has text, pictures or lines on more than this.
constexpr double kBlankShare = 0.98;

// How long the clock runs on for a screen that shows its page after its own timers.
constexpr Duration kTimersRunFor = seconds(5);

std::string hexColour(const Rgba& colour)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (std::uint8_t channel : { colour.r, colour.g, colour.b }) {
        text += digits[channel >> 4];
        text += digits[channel & 15];
    }
    return text;
}

// Rows (or items) the list shows in all its sections.
int rowsOf(View& view)
{
    int rows = 0;
    if (auto* table = dynamic_cast<TableView*>(&view)) {
        for (int section = 0; section < table->numberOfSections(); ++section)
            rows += table->numberOfRowsInSection(section);
    } else if (auto* collection = dynamic_cast<CollectionView*>(&view)) {
        for (int section = 0; section < collection->numberOfSections(); ++section)
            rows += collection->numberOfItemsInSection(section);
    }
    return rows;
}

// The page of the class among the screens inside `container` (its children, theirs, ...).
std::shared_ptr<ViewController> pageOf(const std::shared_ptr<ViewController>& container, const std::string& className)
{
    for (const auto& child : container->childViewControllers()) {
        if (GalleryDriver::className(*child) == className)
            return child;
        if (auto inside = pageOf(child, className))
            return inside;
    }
    return nullptr;
}

// Scrolls each paging scroll view around the view so that the view is in sight, as a finger swipes
// to its page.
void bringIntoSight(View& view)
{
    for (auto above = view.superview(); above; above = above->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(above.get());
        if (!scroll || !scroll->isPagingEnabled())
            continue;
        const Rect frame = view.convertRect(view.bounds(), scroll);
        const Point offset = scroll->contentOffset();
        scroll->setContentOffset({ std::max(0.0, frame.origin.x), offset.y });
    }
}

// A problem as one line of the shots file.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}

// The tab bar at the window's root, if it is one.
static std::shared_ptr<TabBarController> tabsOf(const Window& window)
{
    return std::dynamic_pointer_cast<TabBarController>(window.rootViewController());
}

GalleryDriver::GalleryDriver(std::shared_ptr<Window> window, Duration timeout)
    : m_window(std::move(window))
    , m_navigation(std::make_shared<BaseUINavigationController>(std::make_shared<ViewController>()))
    , m_timeout(timeout)
{
    if (auto tabs = tabsOf(*m_window))
        m_tab = tabs->selectedIndex();
    if (auto root = m_window->rootViewController()) {
        root->presentViewController(m_navigation, false);
    } else {
        m_window->setRootViewController(m_navigation);
    }
    RunLoop::main().runUntilIdle();
}

GalleryDriver::~GalleryDriver()
{
    if (m_navigation->presentingViewController())
        m_navigation->dismissViewController(false);
    RunLoop::main().runUntilIdle();
}

std::shared_ptr<ViewController> GalleryDriver::shownScreen(const Window& window)
{
    auto shown = window.rootViewController();
    while (shown) {
        if (auto presented = shown->presentedViewController())
            shown = presented;
        else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(shown); tabs && tabs->selectedViewController())
            shown = tabs->selectedViewController();
        else if (auto navigation = std::dynamic_pointer_cast<NavigationController>(shown); navigation && navigation->topViewController())
            shown = navigation->topViewController();
        else
            break;
    }
    return shown;
}

std::string GalleryDriver::otherScreenShown(const Window& window, const std::shared_ptr<ViewController>& screen)
{
    auto shown = GalleryDriver::shownScreen(window);
    for (auto inside = shown; inside; inside = inside->parentViewController()) {
        if (inside == screen)
            return {};
    }
    // Or a page inside the screen it shows (a pager's page in its container).
    for (auto around = screen ? screen->parentViewController() : nullptr; around; around = around->parentViewController()) {
        if (around == shown)
            return {};
    }
    return "the window shows " + (shown ? GalleryDriver::className(*shown) : std::string("no screen")) + " instead";
}

std::string GalleryDriver::className(const ViewController& screen)
{
    const char* mangled = typeid(screen).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    const std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Without its namespaces ("vorlo::", a test's own).
    const std::size_t last = name.rfind("::");
    return last == std::string::npos ? name : name.substr(last + 2);
}

const std::vector<std::string>& GalleryDriver::movingViewClasses()
{
    static const std::vector<std::string> classes { "PlayWindow" };
    return classes;
}

SurfacePtr GalleryDriver::renderMasked(const Window& window, double scale)
{
    // Drawn without them: what lies beneath shows in their place, and the screen's own controls
    // over them stay.
    const auto& moving = movingViewClasses();
    auto masked = MainRoadDriver::findViews(std::const_pointer_cast<View>(window.shared_from_this()), [&](const View& view) {
        return !view.isHidden() && std::find(moving.begin(), moving.end(), ViewTreeDump::className(view)) != moving.end();
    });
    for (const auto& view : masked)
        view->setHidden(true);
    auto surface = ViewRenderer::render(window, scale);
    for (const auto& view : masked)
        view->setHidden(false);
    return surface;
}

bool GalleryDriver::settled(const std::shared_ptr<View>& root, int ownPendingWork)
{
    // Timers (a clock, a heartbeat) may stay scheduled; what counts is the outside work under way.
    // An answer posted since the loop last ran is not in yet either.
    if (RunLoop::main().pendingWorkCount() > ownPendingWork || RunLoop::main().readyCount() > 0)
        return false;
    // A camera's play window counts as a picture on its way until it shows one.
    return MainRoadDriver::findViews(root, [](const View& view) {
        if (auto* image = dynamic_cast<const ImageView*>(&view))
            return image->isLoadingImage();
        // A web page counts until its delegate has been told how its load ended.
        if (auto* web = dynamic_cast<const WebView*>(&view))
            return web->isLoading();
        // A camera's play window waits for the camera's own pictures (not for anything drawn on it,
        // which its black ground already is) in each cell that holds a camera.
        if (auto* play = dynamic_cast<const PlayWindow*>(&view)) {
            for (int index = 0; index < play->cellCount(); ++index) {
                if (play->camera(index) && play->pictureCount(index) == 0)
                    return true;
            }
        }
        return false;
    }).empty();
}

std::string GalleryDriver::problemShown(const std::shared_ptr<View>& root, const std::vector<std::string>& toasts)
{
    if (!toasts.empty())
        return "it showed the toast \"" + toasts.front() + "\"";
    // A screen's own bubble, shown in one of its views.
    auto bubbles = MainRoadDriver::findViews(root, [](const View& view) { return dynamic_cast<const ToastPopup*>(&view) != nullptr; });
    if (!bubbles.empty())
        return "it showed the toast \"" + static_cast<const ToastPopup&>(*bubbles.front()).text() + "\"";
    if (auto alerts = AlertView::visible(); !alerts.empty())
        return "it showed the alert \"" + alerts.front()->title() + " " + alerts.front()->message() + "\"";
    // A value the answer did not have, printed as the platform prints a missing one.
    auto missing = MainRoadDriver::findViews(root, [](const View& view) {
        auto* label = dynamic_cast<const Label*>(&view);
        return label && label->text().find("(null)") != std::string::npos;
    });
    if (!missing.empty())
        return "it shows \"" + static_cast<const Label&>(*missing.front()).text() + "\"";
    auto empty = MainRoadDriver::findViews(root, [](const View& view) { return dynamic_cast<const ListEmptyView*>(&view) != nullptr; });
    if (!empty.empty())
        return "it showed its empty-list panel";
    return {};
}

bool GalleryDriver::touchToState(const ScreenGallery::Row& row, ViewController& screen)
{
    for (const auto& touch : row.touches) {
        auto target = touch ? touch(screen, m_window) : nullptr;
        if (!target || target->isHidden())
            return false;
        const Rect bounds = target->bounds();
        m_window->tapAt(target->convertPoint({ bounds.x() + bounds.width() / 2, bounds.y() + bounds.height() / 2 }, m_window.get()));
        RunLoop::main().runUntilIdle();
        if (!RunLoop::main().runUntil([this] { return settled(m_window, 1); }, m_timeout))
            return false;
    }
    return true;
}

GalleryDriver::Shot GalleryDriver::open(const std::string& className, const ScreenArgs& args, bool expectFilled)
{
    const auto& seams = AppSeams::shared();
    const ScreenGallery::Row* row = seams.gallery.row(className);
    Shot shot { className, row ? row->folder : std::string(), {}, nullptr, {} };
    m_toasts.clear();
    auto previous = ToastChannel::handler();
    ToastChannel::setHandler([this, previous](const std::string& text) {
        m_toasts.push_back(text);
        if (previous)
            previous(text);
    });
    ImageResources::clearMissingNames();
    ScreenArgs filled = args;
    fillBaseUrl(filled.values, Settings::value(SettingKey::baseUrl));
    shot.screen = row ? ScreenGallery::make(*row, seams.screens, filled) : seams.screens.make(className, filled);
    const bool inContainer = row && (row->shows & ScreenGallery::InItsContainer);
    // A row of a second state of a screen names its class before the "+".
    const std::string screenClass = className.substr(0, className.find('+'));
    if (!shot.screen) {
        shot.problem = row && row->make ? "its row made no screen" : "the registry made no screen";
    } else if (const std::string made = GalleryDriver::className(*shot.screen); made != screenClass && !inContainer) {
        shot.problem = "its row made a " + made;
    } else {
        if (row && (row->shows & ScreenGallery::WindowRoot)) {
            if (m_navigation->presentingViewController())
                m_navigation->dismissViewController(false);
        } else if (row && (row->shows & ScreenGallery::Presented)) {
            m_navigation->presentViewController(shot.screen, false);
        } else {
            m_navigation->pushViewController(shot.screen, false);
        }
        RunLoop::main().runUntilIdle();
        // A camera's pictures come from the kit's threads: while waiting, a manual clock waits for
        // them instead of jumping to its timers.
        std::optional<RunLoop::PendingWork> picturesOnTheirWay(std::in_place, RunLoop::main());
        bool inTime = RunLoop::main().runUntil([this] { return settled(m_window, 1); }, m_timeout);
        if (inTime && row && (row->shows & ScreenGallery::AfterItsTimers)) {
            // The clock runs on to the screen's timers (a manual one jumps from timer to timer).
            picturesOnTheirWay.reset();
            RunLoop::main().runUntil([] { return false; }, kTimersRunFor);
            picturesOnTheirWay.emplace(RunLoop::main());
            inTime = RunLoop::main().runUntil([this] { return settled(m_window, 1); }, m_timeout);
        }
        if (inTime && row && (row->shows & ScreenGallery::OpensAnotherOnAppearing)) {
            if (shot.screen->presentedViewController())
                shot.screen->dismissViewController(false);
            if (m_navigation->topViewController() != shot.screen)
                m_navigation->popToViewController(shot.screen, false);
            RunLoop::main().runUntilIdle();
            inTime = RunLoop::main().runUntil([this] { return settled(m_window, 1); }, m_timeout);
        }
        if (inTime && inContainer) {
            const std::string container = GalleryDriver::className(*shot.screen);
            shot.screen = pageOf(shot.screen, screenClass);
            if (!shot.screen) {
                shot.problem = "its container " + container + " has no page " + screenClass;
                ToastChannel::setHandler(previous);
                return shot;
            }
            bringIntoSight(*shot.screen->view());
            RunLoop::main().runUntilIdle();
            inTime = RunLoop::main().runUntil([this] { return settled(m_window, 1); }, m_timeout);
        }
        if (inTime && row && !row->touches.empty() && !touchToState(*row, *shot.screen)) {
            // Only a screen that ought to show its state must have what reaches it in sight.
            if (expectFilled) {
                shot.problem = "its state was not reached: nothing in sight to touch, or no answer in time after a touch";
                ToastChannel::setHandler(previous);
                return shot;
            }
        }
        if (!inTime)
            shot.problem = "its answers or pictures did not come in time";
        else if (std::string other = otherScreenShown(*m_window, shot.screen); !other.empty())
            shot.problem = other;
        else if (expectFilled) {
            shot.problem = problemShown(shot.screen->view(), m_toasts);
            if (shot.problem.empty())
                shot.problem = blankShown(*shot.screen);
        }
    }
    ToastChannel::setHandler(previous);
    shot.missingPictures = ImageResources::missingNames();
    ImageResources::clearMissingNames();
    return shot;
}

std::string GalleryDriver::blankShown(ViewController& screen) const
{
    const Rect bounds = m_window->bounds();
    const auto view = screen.view();
    Rect area = view->convertRect(view->bounds(), m_window.get()).intersection(bounds);
    const auto& bar = m_navigation->navigationBar();
    if (bar && !m_navigation->isNavigationBarHidden() && bar->window() == m_window) {
        const Rect barFrame = bar->convertRect(bar->bounds(), m_window.get());
        const double below = std::max(area.origin.y, barFrame.origin.y + barFrame.size.height);
        area = Rect(area.origin.x, below, area.size.width, std::max(0.0, area.origin.y + area.size.height - below));
    }
    // Lists in sight (not those of a pager's pages beside the one shown) that have nothing in them.
    auto lists = MainRoadDriver::findViews(view, [&](const View& candidate) {
        if (!dynamic_cast<const TableView*>(&candidate) && !dynamic_cast<const CollectionView*>(&candidate))
            return false;
        const Rect frame = candidate.convertRect(candidate.bounds(), m_window.get()).intersection(area);
        return frame.size.width > 1 && frame.size.height > 1 && candidate.alpha() > 0;
    });
    for (const auto& list : lists) {
        if (rowsOf(*list) == 0) {
            const Rect frame = list->convertRect(list->bounds(), m_window.get());
            std::ostringstream where;
            where << static_cast<int>(frame.origin.x) << "," << static_cast<int>(frame.origin.y) << " "
                  << static_cast<int>(frame.size.width) << "x" << static_cast<int>(frame.size.height);
            return "its " + std::string(dynamic_cast<TableView*>(list.get()) ? "table" : "collection") + " (" + ViewTreeDump::className(*list)
                + " at " + where.str() + ") shows no rows";
        }
    }
    // Drawn whole (a camera's picture is no blank page), each colour told apart from its neighbours
    // by a few steps (a white list on a light grey ground is filled).
    const auto ground = GalleryPictures::groundOf(ViewRenderer::render(*m_window, 1), area, 4);
    if (ground.share >= kBlankShare) {
        std::ostringstream share;
        share.precision(3);
        share << ground.share * 100;
        return "its page below the title bar is almost all one colour (" + share.str() + "% " + hexColour(ground.colour) + ")";
    }
    return {};
}

namespace {

// A control counts as seen when at least this many pixels of its visible area change by more than
// this many steps in a channel when it is drawn.
constexpr int kSeenPixels = 6;
constexpr int kSeenSteps = 10;

// The part of the view that its clipping ancestors let show, in window coordinates.
Rect visibleRect(const View& view, const Window& window)
{
    Rect visible = view.convertRect(view.bounds(), &window).intersection(window.bounds());
    for (const View* above = view.superview().get(); above && !visible.isEmpty(); above = above->superview().get()) {
        if (above->clipsToBounds())
            visible = visible.intersection(above->convertRect(above->bounds(), &window));
    }
    return visible;
}

bool shown(const View& view)
{
    for (const View* at = &view; at; at = at->superview().get()) {
        if (at->isHidden() || at->alpha() < 0.02)
            return false;
    }
    return true;
}

// How many pixels of `area` differ by more than kSeenSteps in a channel between the two drawings.
int differingPixels(const SurfacePtr& with, const SurfacePtr& without, const Rect& area)
{
    if (!with || !without)
        return 0;
    cairo_surface_flush(with.get());
    cairo_surface_flush(without.get());
    const int width = cairo_image_surface_get_width(with.get()), height = cairo_image_surface_get_height(with.get());
    const int stride = cairo_image_surface_get_stride(with.get());
    const unsigned char* a = cairo_image_surface_get_data(with.get());
    const unsigned char* b = cairo_image_surface_get_data(without.get());
    const int x0 = std::max(0, static_cast<int>(area.minX())), x1 = std::min(width, static_cast<int>(std::ceil(area.maxX())));
    const int y0 = std::max(0, static_cast<int>(area.minY())), y1 = std::min(height, static_cast<int>(std::ceil(area.maxY())));
    int differing = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = a + static_cast<std::ptrdiff_t>(y) * stride + x * 4;
            const unsigned char* q = b + static_cast<std::ptrdiff_t>(y) * stride + x * 4;
            for (int channel = 0; channel < 4; ++channel) {
                if (std::abs(int(p[channel]) - int(q[channel])) > kSeenSteps) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return differing;
}

// Whether the control draws anything of its own: a title, a picture, a ground or a border. One that
// draws nothing is a hit area over what lies beneath it, which shows for it.
bool drawsItself(const View& control)
{
    if (control.backgroundColor().alpha > 0.02 || control.layer()->borderWidth() > 0)
        return true;
    if (const auto* button = dynamic_cast<const Button*>(&control))
        return !button->currentTitle().empty() || button->currentImage() || button->currentBackgroundImage();
    return true;
}

// Whether a finger at the middle of its visible part reaches it (or what it holds): nothing covers it.
bool reached(const View& control, const Rect& visible, Window& window)
{
    auto hit = window.hitTest(visible.center());
    for (const View* at = hit.get(); at; at = at->superview().get()) {
        if (at == &control)
            return true;
    }
    return false;
}

std::string describeControl(const View& control, const Rect& visible)
{
    std::ostringstream line;
    line << ViewTreeDump::className(control) << " at " << static_cast<int>(visible.x()) << "," << static_cast<int>(visible.y()) << " "
         << static_cast<int>(visible.width()) << "x" << static_cast<int>(visible.height());
    if (const auto* button = dynamic_cast<const Button*>(&control)) {
        if (!button->currentTitle().empty())
            line << " titled \"" << button->currentTitle() << "\"";
        if (auto background = button->currentBackgroundImage())
            line << " on the picture \"" << ImageResources::nameOf(*background) << "\"";
        if (auto image = button->currentImage())
            line << " with the picture \"" << ImageResources::nameOf(*image) << "\"";
    }
    return line.str();
}

}

std::vector<std::string> GalleryDriver::unseenControls(const Window& window)
{
    // What shows on top: the root screen, or the last one presented over it.
    auto top = window.rootViewController();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    if (!top)
        return {};
    auto controls = MainRoadDriver::findViews(top->view(), [&](const View& view) {
        const bool control = dynamic_cast<const Button*>(&view) || dynamic_cast<const Switch*>(&view) || dynamic_cast<const SegmentedControl*>(&view);
        if (!control || !shown(view) || !drawsItself(view))
            return false;
        const Rect visible = visibleRect(view, window);
        return !visible.isEmpty() && reached(view, visible, const_cast<Window&>(window));
    });
    std::vector<std::string> unseen;
    if (controls.empty())
        return unseen;
    const SurfacePtr with = renderMasked(window, 1);
    for (const auto& control : controls) {
        const Rect visible = visibleRect(*control, window);
        control->setHidden(true);
        const SurfacePtr without = renderMasked(window, 1);
        control->setHidden(false);
        if (differingPixels(with, without, visible) < kSeenPixels)
            unseen.push_back(describeControl(*control, visible));
    }
    return unseen;
}

std::string GalleryDriver::missingPicturesProblem(const std::vector<std::string>& names)
{
    std::string problem = "it asks for pictures that are not in resources/images:";
    for (const auto& name : names)
        problem += " \"" + name + "\"";
    return problem;
}

std::string GalleryDriver::unseenControlsProblem(const std::vector<std::string>& controls)
{
    std::string problem = "controls that do not stand out from what is drawn behind them:";
    for (std::size_t i = 0; i < controls.size(); ++i)
        problem += (i ? "; " : " ") + controls[i];
    return problem;
}

void GalleryDriver::close()
{
    AlertView::dismissAll();
    ListEmptyView::dismiss();
    // Toasts still on their way out.
    for (const auto& bubble : MainRoadDriver::findViews(m_window, [](const View& view) { return dynamic_cast<const ToastPopup*>(&view) != nullptr; }))
        bubble->removeFromSuperview();
    if (m_navigation->viewControllers().size() > 1)
        m_navigation->popToRootViewController(false);
    if (m_navigation->presentedViewController())
        m_navigation->dismissViewController(false);
    // A screen may have switched the tab bar beneath (the activity centre selects its own tab).
    auto tabs = tabsOf(*m_window);
    if (tabs && m_tab && tabs->selectedIndex() != m_tab)
        tabs->setSelectedIndex(*m_tab);
    // Or taken the navigation away from the window.
    if (!m_navigation->presentingViewController() && m_window->rootViewController() != m_navigation) {
        if (auto root = m_window->rootViewController())
            root->presentViewController(m_navigation, false);
        else
            m_window->setRootViewController(m_navigation);
    }
    RunLoop::main().runUntilIdle();
}

bool GalleryDriver::run(std::ostream& out, const std::filesystem::path& folder, const std::string& role, double scale)
{
    const auto& seams = AppSeams::shared();
    const std::filesystem::path roleFolder = folder / role;
    std::error_code error;
    std::filesystem::remove_all(roleFolder, error);
    std::filesystem::create_directories(roleFolder, error);
    std::ofstream shots(roleFolder / "shots.tsv");
    bool allShown = true;
    // Every row, and the registered screens that have none.
    std::vector<std::string> classNames;
    for (const auto& row : seams.gallery.rows())
        classNames.push_back(row.className);
    for (const auto& className : seams.screens.names()) {
        if (!seams.gallery.row(className))
            classNames.push_back(className);
    }
    std::sort(classNames.begin(), classNames.end());
    for (const auto& className : classNames) {
        const ScreenGallery::Row* row = seams.gallery.row(className);
        Shot shot;
        std::string kept;
        if (!row) {
            shot = { className, {}, "it has no row in its folder's gallery table", nullptr, {} };
        } else {
            shot = open(className, ScreenArgs(row->args), !(row->shows & ScreenGallery::EmptyByDesign));
            if (shot.screen && !ViewRenderer::writePng(*m_window, roleFolder / (className + ".png"), scale))
                shot.problem = "its picture could not be saved";
            if (shot.screen && !m_keptFolder.empty())
                kept = compareWithKept(className, role, roleFolder);
            if (shot.problem.empty() && !shot.missingPictures.empty())
                shot.problem = missingPicturesProblem(shot.missingPictures);
            if (const auto unseen = shot.screen ? unseenControls(*m_window) : std::vector<std::string>(); shot.problem.empty() && !unseen.empty())
                shot.problem = unseenControlsProblem(unseen);
        }
        out << "gallery: " << role << " " << className << (shot.problem.empty() ? "" : ": " + escapedControls(shot.problem)) << std::endl;
        shots << className << '\t' << shot.folder << '\t' << (shot.screen ? "1" : "0") << '\t' << oneLine(shot.problem) << '\t' << oneLine(kept) << '\n';
        allShown = allShown && shot.problem.empty();
        shot.screen.reset();
        close();
    }
    shots.close();
    writeIndex(folder);
    return allShown;
}

std::string GalleryDriver::compareWithKept(const std::string& className, const std::string& role, const std::filesystem::path& roleFolder) const
{
    const std::filesystem::path keptFile = m_keptFolder / role / (className + ".png");
    auto keptPicture = GalleryPictures::read(keptFile);
    if (!keptPicture)
        return "none";
    std::error_code error;
    std::filesystem::copy_file(keptFile, roleFolder / (className + ".kept.png"), std::filesystem::copy_options::overwrite_existing, error);
    auto comparison = GalleryPictures::compare(keptPicture, renderMasked(*m_window, 1));
    if (comparison.same)
        return "same";
    if (comparison.difference)
        GalleryPictures::write(comparison.difference, roleFolder / (className + ".diff.png"));
    return "differs: " + comparison.why;
}

bool GalleryDriver::writeIndex(const std::filesystem::path& folder)
{
    struct Entry {
        std::string role;
        std::string className;
        bool picture;
        std::string problem;
        // "same", "none", or "differs: " and why, against the kept picture; empty when not compared.
        std::string kept;
    };
    std::map<std::string, std::vector<Entry>> byFolder;
    std::error_code error;
    std::set<std::string> roles;
    std::filesystem::directory_iterator items(folder, error);
    for (std::filesystem::directory_iterator end; !error && items != end; items.increment(error)) {
        std::error_code unreadable;
        if (items->is_directory(unreadable) && std::filesystem::exists(items->path() / "shots.tsv", unreadable))
            roles.insert(items->path().filename().string());
    }
    for (const auto& role : roles) {
        std::ifstream in(folder / role / "shots.tsv");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string className, owner, picture, problem, kept;
            std::getline(fields, className, '\t');
            std::getline(fields, owner, '\t');
            std::getline(fields, picture, '\t');
            std::getline(fields, problem, '\t');
            std::getline(fields, kept);
            byFolder[owner.empty() ? "(no row)" : owner].push_back({ role, className, picture == "1", problem, kept });
        }
    }
    std::ofstream page(folder / "index.html");
    page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>vorlo gallery</title>\n"
         << "<style>body{font-family:sans-serif;margin:16px}figure{display:inline-block;margin:8px;vertical-align:top;text-align:center}"
         << "img{width:250px;border:1px solid #ccc}figcaption{font-size:12px}.problem{color:#b00020}"
         << ".shot{display:inline-block;margin:8px;border:1px solid #eee}.shot figure{margin:4px}</style></head><body>\n"
         << "<h1>Every screen of the gallery</h1>\n"
         << "<p>Each new picture with, where there is one, its kept picture (tests/gallery) and the difference "
         << "(the kept picture faded, each differing pixel red; the live picture masked).</p>\n";
    for (const auto& [owner, entries] : byFolder) {
        page << "<h2>" << htmlEscaped(owner) << "/</h2>\n";
        for (const auto& entry : entries) {
            if (!entry.problem.empty())
                page << "<p class=\"problem\">" << htmlEscaped(entry.role) << " " << htmlEscaped(entry.className) << ": "
                     << htmlEscaped(entry.problem) << "</p>\n";
        }
        for (const auto& entry : entries) {
            if (!entry.picture)
                continue;
            auto figure = [&](const std::string& suffix, const std::string& caption) {
                const std::string file = entry.role + "/" + entry.className + suffix;
                page << "<figure><a href=\"" << htmlEscaped(file) << "\"><img src=\"" << htmlEscaped(file) << "\" alt=\""
                     << htmlEscaped(entry.className + " " + caption) << "\"></a><figcaption>" << htmlEscaped(caption) << "</figcaption></figure>";
            };
            page << "<div class=\"shot\">";
            figure(".png", entry.className + " (" + entry.role + ")");
            std::error_code unreadable;
            if (std::filesystem::exists(folder / entry.role / (entry.className + ".kept.png"), unreadable))
                figure(".kept.png", entry.kept == "same" ? "kept: the same" : "kept");
            if (std::filesystem::exists(folder / entry.role / (entry.className + ".diff.png"), unreadable))
                figure(".diff.png", entry.kept);
            else if (entry.kept == "none")
                page << "<p class=\"problem\">no kept picture</p>";
            page << "</div>\n";
        }
    }
    page << "</body></html>\n";
    return static_cast<bool>(page);
}

}
