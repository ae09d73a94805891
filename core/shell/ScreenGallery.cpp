/*
 * Keeps one row of sample arguments per class name and turns a row back into a screen. add and
 * addState both go through addMade, which replaces a row of the same name where it stands or
 * appends a new one, so rows keep the order of their first adding. make then uses the row's own
 * factory or, without one, the registry.
 */
#include "core/shell/ScreenGallery.h"

#include "core/shell/ScreenRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace vorlo {

void ScreenGallery::add(std::string className, nlohmann::json args, int shows, const char* sourceFile)
{
    addMade(std::move(className), nullptr, std::move(args), shows, sourceFile);
}

void ScreenGallery::addMade(std::string className, Factory make, nlohmann::json args, int shows, const char* sourceFile)
{
    // Arguments that are not an object, such as null or a list, become an empty object. The
    // touches start empty, so adding a name again also drops those of its earlier row.
    Row made { std::move(className), args.is_object() ? std::move(args) : nlohmann::json::object(), shows, folderOf(sourceFile), std::move(make), {} };
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.className == made.className; });
    if (found != m_rows.end())
        *found = std::move(made);
    else
        m_rows.push_back(std::move(made));
}

void ScreenGallery::addState(std::string className, Factory make, std::vector<Touch> touches, nlohmann::json args, int shows, const char* sourceFile)
{
    // Copied first, because the next call moves className away and the search below still needs
    // it.
    const std::string name = className;
    addMade(std::move(className), std::move(make), std::move(args), shows, sourceFile);
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.className == name; });
    found->touches = std::move(touches);
}

namespace {

std::shared_ptr<View> shownWithText(const std::shared_ptr<View>& view, const std::string& text)
{
    if (!view || view->isHidden())
        return nullptr;
    if (auto* label = dynamic_cast<const Label*>(view.get()); label && label->text() == text)
        return view;
    if (auto* button = dynamic_cast<const Button*>(view.get()); button && button->currentTitle() == text)
        return view;
    // Depth first, so a match under the first subview wins over the second subview itself.
    for (const auto& subview : view->subviews())
        if (auto found = shownWithText(subview, text))
            return found;
    return nullptr;
}

}

ScreenGallery::Touch ScreenGallery::touchText(std::string text)
{
    return [text = std::move(text)](ViewController&, const std::shared_ptr<View>& window) { return shownWithText(window, text); };
}

const ScreenGallery::Row* ScreenGallery::row(std::string_view className) const
{
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.className == className; });
    return found == m_rows.end() ? nullptr : &*found;
}

std::shared_ptr<ViewController> ScreenGallery::make(const Row& row, const ScreenRegistry& screens, const ScreenArgs& args)
{
    return row.make ? row.make(args) : screens.make(row.className, args);
}

std::vector<BrowserPhoto> ScreenGallery::photosOf(const nlohmann::json& urls)
{
    std::vector<BrowserPhoto> photos;
    if (!urls.is_array())
        return photos;
    for (const auto& url : urls) {
        if (!url.is_string())
            continue;
        BrowserPhoto photo;
        photo.url = url.get<std::string>();
        // Counts the photos kept, not the entries read: ["a", 5, "b"] gives the indexes 0 and 1.
        photo.index = static_cast<int>(photos.size());
        photos.push_back(std::move(photo));
    }
    return photos;
}

std::string ScreenGallery::folderOf(std::string_view file)
{
    // The project's root is where this file's own path leaves "core/".
    constexpr std::string_view self = __FILE__;
    constexpr std::string_view rootEnd = "core/shell/ScreenGallery.cpp";
    // With this file at "/src/core/shell/ScreenGallery.cpp" the root is "/src/", and
    // "/src/albums/AlbumsInstall.cpp" gives "albums". A path with no slash left gives an empty
    // folder.
    const std::string_view root = self.ends_with(rootEnd) ? self.substr(0, self.size() - rootEnd.size()) : std::string_view {};
    if (!root.empty() && file.starts_with(root))
        file.remove_prefix(root.size());
    const auto slash = file.find('/');
    return std::string(slash == std::string_view::npos ? std::string_view {} : file.substr(0, slash));
}
}
