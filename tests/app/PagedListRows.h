// The rows of the paging table test: one per list screen that pages, saying how to open it, which
// request asks its pages, what a page holds and which rows it shows.
#pragma once

#include "tests/support/FakeSchoolServer.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vorlo {
class ScrollView;
class View;
class ViewController;
class Window;
}

namespace vorlo::test {

struct PagedList {
    // The registry's class name and the arguments it is opened with.
    std::string screen;
    Json arguments = Json::object();
    // Signed in as the sample teacher (else the sample parent).
    bool teacher { false };
    // The page request: method and target, and the page a request asks.
    std::string method { "POST" };
    std::string target;
    std::function<int(const FakeSchoolServer::Request&)> pageOf;
    // The envelope of one page (the request is there for the filter it names); its rows carry the
    // ids idsOfPage gives, in order.
    std::function<Json(int page, const FakeSchoolServer::Request&)> page;
    std::function<std::vector<std::string>(int page)> idsOfPage;
    // The ids of the rows the screen shows, in order.
    std::function<std::vector<std::string>(ViewController&)> shownIds;
    // The list the finger pulls (by default the first scroll view with a refresh header or footer).
    std::function<std::shared_ptr<ScrollView>(ViewController&)> list;
    // A filter, kind or tab change through the window, and the rows it then shows (by default the
    // first page's).
    std::function<void(ViewController&, Window&)> changeQuery;
    std::function<std::vector<std::string>()> idsAfterQueryChange;
    // Makes another request of the screen fail (not a page): a count, a score, a praise.
    std::function<void(ViewController&, Window&, FakeSchoolServer&)> failAnother;
    // How a person refreshes a list that has no pull-down (a comment sent reloads the comments);
    // by default the pull-down.
    std::function<void(ViewController&, Window&)> refresh;
    // False for a list that a person cannot refresh (its first page comes once): the races of a
    // refresh are not run.
    bool refreshes { true };
};

const std::vector<PagedList>& pagedLists();
// The rows of the activity and zone lists (PagedListRowsActivities.cpp).
std::vector<PagedList> activityPagedLists();
inline void PrintTo(const PagedList& list, std::ostream* out) { *out << list.screen; }

// The first scroll view below `view` with a refresh header or footer, depth first.
std::shared_ptr<ScrollView> firstPagedList(View& view);

// The page of a request: the integer value of `key` in its JSON body (or in its query).
int pageIn(const FakeSchoolServer::Request& request, const std::string& key);

// Ids "<page>-<n>" for n from 1 to `count`, and the integer form page × 100 + n the records carry.
std::vector<std::string> pageIds(int page, int count);
long pageRecordId(int page, int n);

}
