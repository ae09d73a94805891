/*
 * Decides which page a list asks for next and which answers still count. Each ask takes a new
 * generation number and becomes the one being loaded, so an earlier ask turns stray. The page
 * positions move when received() accepts an answer; failed() just clears the loading state, so the
 * next loadMore() asks for the same page again.
 */
#include "core/ListPager.h"

#include "platform/foundation/JsonReaders.h"

#include <limits>

namespace vorlo {

namespace {

constexpr const char* kGenerationKey = "listPagerGeneration";

}

Json ListPager::Ask::carried() const { return Json { { kGenerationKey, generation } }; }

ListPager::ListPager(int firstPage, Advance advance)
    : m_firstPage(firstPage)
    , m_advance(advance)
    , m_next(firstPage)
    , m_loaded(firstPage - 1)
    , m_firstLoaded(firstPage - 1)
{
}

ListPager::Ask ListPager::ask(int page, bool replaces)
{
    Ask next;
    next.page = page;
    next.query = m_query;
    next.generation = ++m_generation;
    next.replaces = replaces;
    m_loading = next;
    return next;
}

ListPager::Ask ListPager::refresh() { return ask(m_firstPage, true); }

ListPager::Ask ListPager::refresh(Json query)
{
    // The pages of another query are pages of another list: they start again from the first.
    if (query != m_query) {
        m_query = std::move(query);
        m_next = m_firstPage;
        // One below the first page means that nothing is loaded yet.
        m_loaded = m_firstPage - 1;
        m_firstLoaded = m_firstPage - 1;
    }
    return refresh();
}

std::optional<ListPager::Ask> ListPager::loadMore()
{
    if (m_loading)
        return std::nullopt;
    // While the next page is still the first one, its rows replace the list instead of being
    // added.
    return ask(m_next, m_next == m_firstPage);
}

ListPager::Ask ListPager::jumpTo(int page) { return ask(page, true); }

std::optional<ListPager::Ask> ListPager::loadBefore()
{
    // With first page 1 and a jump to page 5 received, this asks for page 4, then 3, and stops
    // once page 1 is loaded.
    if (m_loading || m_firstLoaded <= m_firstPage)
        return std::nullopt;
    Ask before = ask(m_firstLoaded - 1, false);
    before.prepends = true;
    // ask() stored its copy before prepends was set; without storing it again, askOf() would hand
    // back an ask that appends.
    m_loading = before;
    return before;
}

bool ListPager::received(const Ask& asked, std::size_t rows)
{
    if (!isCurrent(asked))
        return false;
    m_loading.reset();
    if (asked.prepends) {
        m_firstLoaded = asked.page;
        return true;
    }
    if (asked.replaces || m_firstLoaded < m_firstPage)
        m_firstLoaded = asked.page;
    m_loaded = asked.page;
    // With first page 1, rows on page 3 make page 4 next. An empty page 4 stays next unless the
    // mode is OnSuccess. The limit keeps the addition from overflowing.
    if ((rows > 0 || m_advance == Advance::OnSuccess) && asked.page < std::numeric_limits<int>::max())
        m_next = asked.page + 1;
    else
        m_next = asked.page;
    return true;
}

void ListPager::failed(const Ask& asked)
{
    if (isCurrent(asked))
        m_loading.reset();
}

std::optional<ListPager::Ask> ListPager::askOf(const Json& answer) const
{
    const Json& carried = json::member(answer, kGenerationKey);
    if (!m_loading || !carried.is_number_unsigned() || carried.get<std::uint64_t>() != m_loading->generation)
        return std::nullopt;
    return m_loading;
}

}
