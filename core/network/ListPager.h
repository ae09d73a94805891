// ListPager: the paging state of one list screen. Each page request is an Ask that carries what it
// asked (the page and the query: filter, kind, search, tab, sort or record) and a generation; its
// answer counts only while that generation is the one loading. A refresh asked while a page loads
// supersedes it (the older answer is dropped and the first page is asked: a refresh is never
// refused); a load-more while a page loads is ignored; a failed or refused page leaves the list
// where it was. When the page moves on is a setting (Advance). Requests that are not pages (a
// praise, a count, a score) never touch it.
//
//     ListPager m_pager;                                        // a member of the list screen
//     void tableHeaderRefresh() { send(m_pager.refresh()); }   // pull-down, a publish, appearing
//     void tableFooterLoad() { if (auto ask = m_pager.loadMore()) send(*ask); else endFooter(); }
//     void send(const ListPager::Ask& ask)
//     {
//         body["pageIndex"] = ask.page;
//         VLBaseRequest::...(path, body, [weak, ask](const Json& answer) { ...->pageAnswered(ask, answer); }, ...);
//     }
//     void pageAnswered(const ListPager::Ask& ask, const Json& answer)
//     {
//         if (!m_pager.isCurrent(ask)) return;                     // superseded
//         if (!ResponseEnvelope::hasSuccessResult(answer)) { m_pager.failed(ask); ...; return; }
//         m_pager.received(ask, rows.size());                     // the page moves on by its rule
//         if (ask.replaces) rows replace the list, else they are appended
//     }
//
// A request sent through a BaseService carries its ask in the service's param (carried()), and the
// answer names it again (askOf(answer)).
#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorlo {

class ListPager {
public:
    // When the page to ask next moves on after an answer that counts.
    enum class Advance {
        OnRows,    // an answer with at least one row
        OnSuccess, // every answer that counts, with rows or without
    };

    // One page request.
    struct Ask {
        int page { 1 };
        Json query;
        std::uint64_t generation { 0 };
        bool replaces { true }; // its rows replace the list (the first page, a page jump)
        bool prepends { false }; // its rows go in front of the list (the page before the first held)
        // The keys a BaseService param carries into the answer.
        Json carried() const;
    };

    explicit ListPager(int firstPage = 1, Advance advance = Advance::OnRows);
    ListPager(const ListPager& other);
    ListPager& operator=(const ListPager& other);
    ~ListPager();

    int firstPage() const { return m_firstPage; }
    Advance advance() const { return m_advance; }
    // The rule for the answers that come from now on (a screen whose tabs move on by different
    // rules sets it with the tab's refresh).
    void setAdvance(Advance advance) { m_advance = advance; }
    // The query pages are asked with now.
    const Json& query() const { return m_query; }

    // The first page (with the query kept, or a new one): supersedes any page under way. A new
    // query starts the pages again: until its first page has come, a load-more asks the first.
    Ask refresh();
    Ask refresh(Json query);
    // The next page, or nothing while a page loads.
    std::optional<Ask> loadMore();
    // A page chosen by the user (a page jump): supersedes any page under way; its rows replace
    // the list.
    Ask jumpTo(int page);
    // The page before the first one the list holds, its rows to go in front (a list that starts at
    // a page jumped to, pulled down): nothing while a page loads, or when the list holds the first
    // page or nothing (a pull-down there is a refresh).
    std::optional<Ask> loadBefore();

    bool isLoading() const { return m_loading.has_value(); }
    // The ask now loading, if any.
    const std::optional<Ask>& loading() const { return m_loading; }
    // Whether the answer of `ask` still counts.
    bool isCurrent(const Ask& ask) const { return m_loading && m_loading->generation == ask.generation; }
    // The answer of `ask` brought `rows` rows: answers false, changing nothing, when it no longer
    // counts; else the load ends and the page moves on by the rule.
    bool received(const Ask& ask, std::size_t rows);
    // The answer of `ask` failed or was refused: the load ends and the page stays.
    void failed(const Ask& ask);
    // Drops the page under way (its answer will not count).
    void cancel();

    // Whether a request that carried `carried` (its param, or its answer or failure, which bring
    // that param back) is one some pager still waits for: true for a request that is no page.
    // A page that a refresh superseded, or whose pager has gone, is no longer waited for: its
    // failure is nobody's to show.
    static bool isAwaited(const Json& carried);

    // Appends to the array `list` the records of a page, less those whose `idKey` the list holds
    // already: rows shift between pages when the server's list changes (a row published between
    // two pages comes again at the top of the next one). A record without the id is appended; an
    // element that is no object (a number, a text) is no record and never enters the list.
    // Returns how many were appended.
    static std::size_t appendNew(Json& list, const Json& records, std::string_view idKey);
    // What becomes of records of one page that share an id: one is kept (the first), or all are,
    // where the id may not name a row alone (a list whose answer can hold equal records that each
    // stand for a row); either way a record whose id the list held before the page is skipped.
    enum class WithinPage { Once, AsSent };
    // The same where a row is named by more than one key: `idOf(record)` gives a record's id (null
    // for a record without one).
    template <class IdOf>
        requires std::is_invocable_r_v<Json, IdOf&, const Json&>
    static std::size_t appendNew(Json& list, const Json& records, IdOf idOf, WithinPage withinPage = WithinPage::Once)
    {
        if (!list.is_array())
            list = Json::array();
        if (!records.is_array())
            return 0;
        return appendUnheld(list, records, idOf, withinPage, [](const Json& record) { return record.is_object(); });
    }
    // The same with the records put in front of the list, in their order (the page before the first
    // one held).
    static std::size_t prependNew(Json& list, const Json& records, std::string_view idKey);
    // The same for a list of typed rows: `idOf(row)` gives a row's id (null for a row without one).
    template <class Row, class IdOf>
    static std::size_t appendNew(std::vector<Row>& list, std::vector<Row> records, IdOf idOf)
    {
        return appendUnheld(list, records, idOf, WithinPage::Once, [](const Row&) { return true; });
    }

    // The page the next loadMore asks.
    int nextPage() const { return m_next; }
    // The last page whose answer counted at the list's end (firstPage − 1 before any).
    int loadedPage() const { return m_loaded; }
    // The first page the list holds (firstPage − 1 before any).
    int firstLoadedPage() const { return m_firstLoaded; }

    // The current ask that `answer` (of a BaseService with a carried() param) belongs to, or
    // nothing when it carries another or none.
    std::optional<Ask> askOf(const Json& answer) const;

private:
    // The one rule of the appendNew forms: a record whose id the list holds is skipped, and so is
    // one whose id an earlier record of the page has unless `withinPage` keeps them as sent, and one
    // that `isRow` refuses.
    template <class List, class Records, class IdOf, class IsRow>
    static std::size_t appendUnheld(List& list, Records& records, IdOf& idOf, WithinPage withinPage, IsRow isRow)
    {
        std::set<Json> held;
        for (const auto& row : list) {
            if (Json id = idOf(row); !json::isNull(id))
                held.insert(std::move(id));
        }
        std::size_t appended = 0;
        for (auto& record : records) {
            if (!isRow(record))
                continue;
            if (Json id = idOf(record); !json::isNull(id)) {
                if (held.contains(id))
                    continue;
                if (withinPage == WithinPage::Once)
                    held.insert(std::move(id));
            }
            list.push_back(std::move(record));
            ++appended;
        }
        return appended;
    }

    Ask ask(int page, bool replaces);
    void setLoading(std::optional<Ask> loading);

    int m_firstPage;
    Advance m_advance;
    Json m_query;
    int m_next;
    int m_loaded;
    int m_firstLoaded;
    std::optional<Ask> m_loading;
};

// A list screen that pages, as others see it: the pager that holds its paging state.
class ListPagerOwner {
public:
    virtual ~ListPagerOwner() = default;
    virtual const ListPager& listPager() const = 0;
};

}
