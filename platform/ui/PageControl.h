// PageControl: the row of dots under a paged view; a tap on the left or right half moves one page.
#pragma once

#include "platform/ui/Control.h"

namespace vorlo {

class PageControl : public Control {
public:
    using Control::Control;

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides) { m_hidesForSinglePage = hides; }
    const Color& pageIndicatorTintColor() const { return m_pageIndicatorTintColor; }
    void setPageIndicatorTintColor(const Color& color) { m_pageIndicatorTintColor = color; }
    const Color& currentPageIndicatorTintColor() const { return m_currentPageIndicatorTintColor; }
    void setCurrentPageIndicatorTintColor(const Color& color) { m_currentPageIndicatorTintColor = color; }

    // True when the dots are not drawn (one page or none with hidesForSinglePage).
    bool isIndicatorHidden() const { return m_hidesForSinglePage && m_numberOfPages <= 1; }
    static Size sizeForNumberOfPages(int pages);
    Size sizeThatFits(const Size&) const override { return sizeForNumberOfPages(m_numberOfPages); }
    std::string debugText() const override;
    // One 7-point dot per page, 9 points apart and centred, the current one in its own tint.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

protected:
    void handleTap(Point location) override;

private:
    int m_numberOfPages { 0 };
    int m_currentPage { 0 };
    bool m_hidesForSinglePage { false };
    Color m_pageIndicatorTintColor { Color::white(1, 0.2) };
    Color m_currentPageIndicatorTintColor { Color::whiteColor() };
};

}
