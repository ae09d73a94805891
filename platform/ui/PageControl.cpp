/*
 * Keeps a page index within the page count and draws one dot per page. A tap moves the index and
 * sends ValueChanged, while setting it from code sends nothing.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/Drawing.h"

#include <algorithm>

namespace vorlo {

void PageControl::setNumberOfPages(int pages)
{
    m_numberOfPages = std::max(pages, 0);
    // Clamps the current page again: going from 5 pages to 3 while on index 4 moves it to 2.
    setCurrentPage(m_currentPage);
}

void PageControl::setCurrentPage(int page)
{
    m_currentPage = std::clamp(page, 0, std::max(m_numberOfPages - 1, 0));
}

Size PageControl::sizeForNumberOfPages(int pages)
{
    // 7-point dots 9 points apart.
    return { pages > 0 ? pages * 16.0 - 9.0 : 0.0, 37 };
}

void PageControl::handleTap(Point location)
{
    int page = location.x < bounds().width() / 2 ? m_currentPage - 1 : m_currentPage + 1;
    // At either end the tap is dropped without an action, and there is no wrapping.
    if (page < 0 || page >= m_numberOfPages)
        return;
    m_currentPage = page;
    sendActions(ControlEvent::ValueChanged);
}

std::string PageControl::debugText() const
{
    // Counts from one, or reads "0/0" without pages.
    return std::to_string(m_currentPage + (m_numberOfPages ? 1 : 0)) + "/" + std::to_string(m_numberOfPages);
}

void PageControl::drawRect(cairo_t* cr, const Rect& rect) const
{
    if (isIndicatorHidden() || m_numberOfPages <= 0)
        return;
    Size size = sizeForNumberOfPages(m_numberOfPages);
    double x = rect.midX() - size.width / 2;
    for (int i = 0; i < m_numberOfPages; ++i) {
        Rect dot { x + i * 16.0, rect.midY() - 3.5, 7, 7 };
        Drawing::fillRoundedRect(cr, dot, 3.5, i == m_currentPage ? m_currentPageIndicatorTintColor : m_pageIndicatorTintColor);
    }
}

}
