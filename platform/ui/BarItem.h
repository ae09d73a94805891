// BarItem: what navigation-bar and tab-bar items share: title, image, image insets, tag, enabled.
#pragma once

#include "platform/foundation/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class Image;

// Holds the shared state and reports edits through a single handler slot, so setting a second
// handler replaces the first. Copying is deleted, which keeps one handler tied to one item.
class BarItem {
public:
    BarItem() = default;
    BarItem(const BarItem&) = delete;
    BarItem& operator=(const BarItem&) = delete;
    virtual ~BarItem() = default;

    const std::string& title() const { return m_title; }
    // The new value is stored before the notice goes out, so a handler reading title() sees it.
    // Setting an equal title still notifies.
    void setTitle(std::string title) { m_title = std::move(title); changed(); }
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image) { m_image = std::move(image); changed(); }
    const EdgeInsets& imageInsets() const { return m_imageInsets; }
    void setImageInsets(const EdgeInsets& insets) { m_imageInsets = insets; changed(); }
    int tag() const { return m_tag; }
    // A tag change sends no notice, unlike the title, image, insets and enabled setters.
    void setTag(int tag) { m_tag = tag; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; changed(); }

    // Told of every change, so that the bar showing the item can refresh.
    void setChangeHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }

protected:
    void changed()
    {
        if (m_changeHandler)
            m_changeHandler();
    }

private:
    std::string m_title;
    std::shared_ptr<Image> m_image;
    EdgeInsets m_imageInsets;
    int m_tag { 0 };
    bool m_enabled { true };
    std::function<void()> m_changeHandler;
};

}
