#include "app/drive/GalleryDriver.h"

#include "app/drive/MainRoadDriver.h"
#include "core/AppSeams.h"
#include "core/ToastChannel.h"
#include "widgets/ListEmptyView.h"
#include "widgets/ToastPopup.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/Window.h"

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

// A problem as one line of the shots file.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}

GalleryDriver::GalleryDriver(std::shared_ptr<NavigationController> navigation, std::shared_ptr<Window> window, Duration timeout)
    : m_navigation(std::move(navigation))
    , m_window(std::move(window))
    , m_timeout(timeout)
{
}

GalleryDriver::~GalleryDriver() = default;

bool GalleryDriver::settled(const std::shared_ptr<View>& root, int ownPendingWork)
{
    // Timers (a clock, a heartbeat) may stay scheduled; what counts is the outside work under way.
    if (RunLoop::main().pendingWorkCount() > ownPendingWork)
        return false;
    // A camera's play window counts as a picture on its way until it shows one.
    return MainRoadDriver::findViews(root, [](const View& view) {
        if (auto* image = dynamic_cast<const ImageView*>(&view))
            return image->isLoadingImage();
        return ViewTreeDump::className(view) == "PlayWindow" && MainRoadDriver::isBlank(MainRoadDriver::pictureOf(view));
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

GalleryDriver::Shot GalleryDriver::open(const std::string& className, const ScreenArgs& args, bool expectFilled)
{
    const auto& seams = AppSeams::shared();
    const ScreenGallery::Row* row = seams.gallery.row(className);
    Shot shot { className, row ? row->folder : std::string(), {}, nullptr };
    m_toasts.clear();
    auto previous = ToastChannel::handler();
    ToastChannel::setHandler([this, previous](const std::string& text) {
        m_toasts.push_back(text);
        if (previous)
            previous(text);
    });
    ScreenArgs filled = args;
    fillBaseUrl(filled.values, Settings::value(SettingKey::baseUrl));
    shot.screen = seams.screens.make(className, filled);
    if (!shot.screen) {
        shot.problem = "the registry made no screen";
    } else {
        m_navigation->pushViewController(shot.screen, false);
        RunLoop::main().runUntilIdle();
        // A camera's pictures come from the kit's threads: while waiting, a manual clock waits for
        // them instead of jumping to its timers.
        RunLoop::PendingWork picturesOnTheirWay(RunLoop::main());
        if (!RunLoop::main().runUntil([this] { return settled(m_window, 1); }, m_timeout))
            shot.problem = "its answers or pictures did not come in time";
        else if (expectFilled)
            shot.problem = problemShown(shot.screen->view(), m_toasts);
    }
    ToastChannel::setHandler(previous);
    return shot;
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
    for (const auto& className : seams.screens.names()) {
        const ScreenGallery::Row* row = seams.gallery.row(className);
        Shot shot;
        if (!row) {
            shot = { className, {}, "it has no row in its folder's gallery table", nullptr };
        } else {
            shot = open(className, ScreenArgs(row->args), !(row->shows & ScreenGallery::EmptyByDesign));
            if (shot.screen && !ViewRenderer::writePng(*m_window, roleFolder / (className + ".png"), scale))
                shot.problem = "its picture could not be saved";
        }
        out << "gallery: " << role << " " << className << (shot.problem.empty() ? "" : ": " + shot.problem) << std::endl;
        shots << className << '\t' << shot.folder << '\t' << (shot.screen ? "1" : "0") << '\t' << oneLine(shot.problem) << '\n';
        allShown = allShown && shot.problem.empty();
        shot.screen.reset();
        close();
    }
    shots.close();
    writeIndex(folder);
    return allShown;
}

bool GalleryDriver::writeIndex(const std::filesystem::path& folder)
{
    struct Entry {
        std::string role;
        std::string className;
        bool picture;
        std::string problem;
    };
    std::map<std::string, std::vector<Entry>> byFolder;
    std::error_code error;
    std::set<std::string> roles;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        if (item.is_directory() && std::filesystem::exists(item.path() / "shots.tsv"))
            roles.insert(item.path().filename().string());
    }
    for (const auto& role : roles) {
        std::ifstream in(folder / role / "shots.tsv");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string className, owner, picture, problem;
            std::getline(fields, className, '\t');
            std::getline(fields, owner, '\t');
            std::getline(fields, picture, '\t');
            std::getline(fields, problem);
            byFolder[owner.empty() ? "(no row)" : owner].push_back({ role, className, picture == "1", problem });
        }
    }
    std::ofstream page(folder / "index.html");
    page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>vorlo gallery</title>\n"
         << "<style>body{font-family:sans-serif;margin:16px}figure{display:inline-block;margin:8px;vertical-align:top;text-align:center}"
         << "img{width:250px;border:1px solid #ccc}figcaption{font-size:12px}.problem{color:#b00020}</style></head><body>\n"
         << "<h1>Every registered screen</h1>\n";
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
            const std::string file = entry.role + "/" + entry.className + ".png";
            page << "<figure><a href=\"" << htmlEscaped(file) << "\"><img src=\"" << htmlEscaped(file) << "\" alt=\""
                 << htmlEscaped(entry.className) << "\"></a><figcaption>" << htmlEscaped(entry.className) << "<br>"
                 << htmlEscaped(entry.role) << "</figcaption></figure>\n";
        }
    }
    page << "</body></html>\n";
    return static_cast<bool>(page);
}

}
