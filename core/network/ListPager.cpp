/*
 * Keeps each pager's loading ask in step with one record, shared by all pagers, of the generations
 * still waited for. Asking draws a new generation and stores it through setLoading(); received(),
 * failed() and cancel() clear it the same way, so pager and record change together. Answers are
 * matched by generation alone, so a newer ask supersedes an older one without touching its
 * request.
 */
#include "core/network/ListPager.h"

#include "platform/foundation/JsonReaders.h"

#include <limits>
#include <set>
#include <unordered_set>

namespace vorlo {

namespace {

constexpr const char* kGenerationKey = "listPagerGeneration";

// Generations are counted for all pagers together, so that one names one ask of one pager; the
// generations some pager is loading now.
std::uint64_t& lastGeneration()
{
    static std::uint64_t last = 0;
    return last;
}

// Copying a loading pager enters its generation a second time, hence a multiset. forget() erases
// one entry by iterator, so the copy still counts as waiting when the source ends.
std::unordered_multiset<std::uint64_t>& awaited()
{
    static std::unordered_multiset<std::uint64_t> generations;
    return generations;
}

void forget(const std::optional<ListPager::Ask>& ask)
{
    if (!ask)
        return;
    auto& generations = awaited();
    if (auto it = generations.find(ask->generation); it != generations.end())
        generations.erase(it);
}

}

Json ListPager::Ask::carried() const { return Json { { kGenerationKey, generation } }; }

// One below the first page stands for nothing loaded: with firstPage 1, m_loaded and m_firstLoaded
// start at 0 and m_next at 1.
ListPager::ListPager(int firstPage, Advance advance)
    : m_firstPage(firstPage)
    , m_advance(advance)
    , m_next(firstPage)
    , m_loaded(firstPage - 1)
    , m_firstLoaded(firstPage - 1)
{
}

ListPager::ListPager(const ListPager& other)
    : m_firstPage(other.m_firstPage)
    , m_advance(other.m_advance)
    , m_query(other.m_query)
    , m_next(other.m_next)
    , m_loaded(other.m_loaded)
    , m_firstLoaded(other.m_firstLoaded)
{
    // Goes through setLoading(), not the initialiser list, so the copy has its own awaited entry
    // for its destructor to remove.
    setLoading(other.m_loading);
}

ListPager& ListPager::operator=(const ListPager& other)
{
    if (this != &other) {
        m_firstPage = other.m_firstPage;
        m_advance = other.m_advance;
        m_query = other.m_query;
        m_next = other.m_next;
        m_loaded = other.m_loaded;
        m_firstLoaded = other.m_firstLoaded;
        setLoading(other.m_loading);
    }
    return *this;
}

ListPager::~ListPager() { forget(m_loading); }

void ListPager::setLoading(std::optional<Ask> loading)
{
    forget(m_loading);
    m_loading = std::move(loading);
    if (m_loading)
        awaited().insert(m_loading->generation);
}

void ListPager::cancel() { setLoading(std::nullopt); }

bool ListPager::isAwaited(const Json& carried)
{
    const Json& generation = json::member(carried, kGenerationKey);
    return !generation.is_number_unsigned() || awaited().contains(generation.get<std::uint64_t>());
}

std::size_t ListPager::appendNew(Json& list, const Json& records, std::string_view idKey)
{
    return appendNew(list, records, [idKey](const Json& record) -> const Json& { return json::member(record, idKey); });
}

std::size_t ListPager::prependNew(Json& list, const Json& records, std::string_view idKey)
{
    // The new records, found behind a copy of the list, go in front of it.
    Json merged = list;
    const std::size_t added = appendNew(merged, records, idKey);
    // With list [a, b] and records [b, c], merged is [a, b, c] and added is 1, so the list becomes
    // [c, a, b].
    list.insert(list.begin(), merged.end() - static_cast<std::ptrdiff_t>(added), merged.end());
    return added;
}

ListPager::Ask ListPager::ask(int page, bool replaces)
{
    Ask next;
    next.page = page;
    next.query = m_query;
    next.generation = ++lastGeneration();
    next.replaces = replaces;
    setLoading(next);
    return next;
}

ListPager::Ask ListPager::refresh() { return ask(m_firstPage, true); }

ListPager::Ask ListPager::refresh(Json query)
{
    // The pages of another query are pages of another list: they start again from the first.
    if (query != m_query) {
        m_query = std::move(query);
        // Without this reset, a failed first page of the new query would leave loadMore() asking,
        // say, its page 5.
        m_next = m_firstPage;
        m_loaded = m_firstPage - 1;
        m_firstLoaded = m_firstPage - 1;
    }
    return refresh();
}

std::optional<ListPager::Ask> ListPager::loadMore()
{
    if (m_loading)
        return std::nullopt;
    return ask(m_next, m_next == m_firstPage);
}

ListPager::Ask ListPager::jumpTo(int page) { return ask(page, true); }

std::optional<ListPager::Ask> ListPager::loadBefore()
{
    if (m_loading || m_firstLoaded <= m_firstPage)
        return std::nullopt;
    Ask before = ask(m_firstLoaded - 1, false);
    // ask() has already stored the ask without this flag, so it is stored again; otherwise askOf()
    // would return one that received() takes for an appended page.
    before.prepends = true;
    setLoading(before);
    return before;
}

bool ListPager::received(const Ask& asked, std::size_t rows)
{
    if (!isCurrent(asked))
        return false;
    setLoading(std::nullopt);
    if (asked.prepends) {
        // m_loaded and m_next describe the list's end, which rows put in front do not move.
        m_firstLoaded = asked.page;
        return true;
    }
    if (asked.replaces || m_firstLoaded < m_firstPage)
        m_firstLoaded = asked.page;
    m_loaded = asked.page;
    // Under OnRows, page 3 with rows makes 4 the next page, while an empty page 3 is asked again;
    // the limit check keeps the addition from overflowing.
    if ((rows > 0 || m_advance == Advance::OnSuccess) && asked.page < std::numeric_limits<int>::max())
        m_next = asked.page + 1;
    else
        m_next = asked.page;
    return true;
}

void ListPager::failed(const Ask& asked)
{
    if (isCurrent(asked))
        setLoading(std::nullopt);
}

std::optional<ListPager::Ask> ListPager::askOf(const Json& answer) const
{
    const Json& carried = json::member(answer, kGenerationKey);
    if (!m_loading || !carried.is_number_unsigned() || carried.get<std::uint64_t>() != m_loading->generation)
        return std::nullopt;
    return m_loading;
}

}
