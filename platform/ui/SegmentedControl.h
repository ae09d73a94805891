// SegmentedControl: a row of titled segments of which one is selected; a user's change sends value
// changed.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/text/Font.h"

#include <optional>

namespace vorlo {

class SegmentedControl : public Control {
public:
    static constexpr int NoSegment = -1;

    explicit SegmentedControl(std::vector<std::string> items = {}, const Rect& frame = {});

    std::size_t numberOfSegments() const { return m_titles.size(); }
    std::string titleForSegment(std::size_t index) const { return index < m_titles.size() ? m_titles[index] : std::string {}; }
    void setTitle(std::string title, std::size_t index);
    void insertSegment(std::string title, std::size_t index);
    void removeSegment(std::size_t index);
    void removeAllSegments();
    bool isSegmentEnabled(std::size_t index) const;
    void setSegmentEnabled(bool enabled, std::size_t index);

    int selectedSegmentIndex() const { return m_selected; }
    // Set by code: no event.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary) { m_momentary = momentary; }

    // The titles' font and colour in the normal or the selected state (Normal or Selected); without
    // them a title is drawn in 13-point system font, white when selected, else in the tint.
    void setTitleTextAttributes(const Font& font, const Color& color, ControlStates state);
    Font titleFont() const { return m_titleFont.value_or(Font::systemFont(13)); }

    // A user's choice of segment `index`.
    void selectSegment(std::size_t index);
    std::string debugText() const override;
    // A tinted outline split into segments, the selected one filled, each title centred.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

protected:
    void handleTap(Point location) override;

private:
    std::vector<std::string> m_titles;
    std::vector<bool> m_enabled;
    int m_selected { NoSegment };
    bool m_momentary { false };
    std::optional<Font> m_titleFont;
    std::optional<Color> m_normalTitleColor;
    std::optional<Color> m_selectedTitleColor;
};

}
