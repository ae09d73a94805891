// TabBarItem: a tab's entry in the tab bar: title, image and selected image, image insets, title
// offset, tag and badge.
#pragma once

#include "platform/ui/BarItem.h"

#include <optional>

namespace vorlo {

struct Offset {
    double horizontal { 0 };
    double vertical { 0 };
    bool operator==(const Offset&) const = default;
};

class TabBarItem : public BarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, std::shared_ptr<Image> image, int tag);
    TabBarItem(std::string title, std::shared_ptr<Image> image, std::shared_ptr<Image> selectedImage);

    const std::shared_ptr<Image>& selectedImage() const { return m_selectedImage; }
    void setSelectedImage(std::shared_ptr<Image> image) { m_selectedImage = std::move(image); changed(); }
    const Offset& titlePositionAdjustment() const { return m_titlePositionAdjustment; }
    void setTitlePositionAdjustment(const Offset& offset) { m_titlePositionAdjustment = offset; changed(); }
    // Nothing shows no badge; an empty text shows a plain dot.
    const std::optional<std::string>& badgeValue() const { return m_badgeValue; }
    void setBadgeValue(std::optional<std::string> badge) { m_badgeValue = std::move(badge); changed(); }

private:
    std::shared_ptr<Image> m_selectedImage;
    Offset m_titlePositionAdjustment;
    std::optional<std::string> m_badgeValue;
};

}
