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
    // The row's name where one screen shows two lists (by default the screen's).
    std::string name;
    // How the screen's opener makes it, for a screen the registry does not hold.
    std::function<std::shared_ptr<ViewController>()> make;
    // Whether the user can refresh the list (a pull-down, or what `refresh` does); a list that only
    // pages on (a footer alone) skips the races of a refresh.
    bool refreshes { true };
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
    // Whether the next page is pulled down at the list's top (its older rows stand above), not up
    // at its bottom.
    bool pagesAtTop { false };
    // What a person does once the first page shows to bring the list into view (a tab of its own).
    std::function<void(ViewController&, Window&)> reveal;
    // A filter, kind or tab change through the window, and the rows it then shows (by default the
    // first page's).
    std::function<void(ViewController&, Window&)> changeQuery;
    std::function<std::vector<std::string>()> idsAfterQueryChange;
    // Makes another request of the screen fail (not a page): a count, a score, a praise.
    std::function<void(ViewController&, Window&, FakeSchoolServer&)> failAnother;
    // How a person refreshes a list that has no pull-down (a comment sent reloads the comments);
    // by default the pull-down.
    std::function<void(ViewController&, Window&, FakeSchoolServer&)> refresh;
    // The refresh decides the first row shown (an application agreed to), which leaves the list
    // whether or not the page asked after it comes.
    bool refreshTakesFirstRow { false };
    // Answers the screen needs beside its pages, where the sample school gives none.
    std::function<void(FakeSchoolServer&)> serve;
    // Whether a request to the target asks a page of the list pulled (by default every one): a
    // screen with two lists on one target answers the other's pages without counting them.
    std::function<bool(const FakeSchoolServer::Request&)> counts;
    // Whether the list skips a row it holds already when the server's rows shift between pages
    // (a row published between two pages comes again at the top of the next one).
    bool skipsHeldRows { false };
    // Whether a refresh whose first page comes back empty still keeps the rows the list held (an
    // id cursor's pull-down asks only rows newer than the first it holds, so none is no change).
    bool keepsRowsOnAnEmptyRefresh { false };
    // The key of a row that names the page after it, for a list that asks the page after its last
    // row (an id, a day); empty for one that asks by number.
    std::string cursorKey;
    // What a person does, once the first page shows, to show the list from its third page (a page
    // jump), after which a pull-down puts the page before in front.
    std::function<void(ViewController&, Window&)> jumpToThirdPage;
    // Touches row `row` of the list through the window where a touch writes into its row (a tap
    // that marks it read, a praise, a recommendation, a comment sent).
    std::function<void(ViewController&, Window&, int row)> touchRow;
};

const std::vector<PagedList>& pagedLists();
// The rows of the activity and zone lists (PagedListRowsActivities.cpp).
std::vector<PagedList> activityPagedLists();
// The rows of the class-life lists (PagedListRowsClasslife.cpp).
std::vector<PagedList> classlifePagedLists();
// The rows of the notice and homework lists (PagedListRowsNotices.cpp).
std::vector<PagedList> noticePagedLists();
// The rows of the information, account and chat lists (PagedListRowsInfo.cpp).
std::vector<PagedList> infoPagedLists();
// The rows of the album lists (PagedListRowsAlbums.cpp).
std::vector<PagedList> albumPagedLists();
inline void PrintTo(const PagedList& list, std::ostream* out) { *out << (list.name.empty() ? list.screen : list.name); }

// The first scroll view below `view` with a refresh header or footer, depth first.
std::shared_ptr<ScrollView> firstPagedList(View& view);

// The page of a request: the integer value of `key` in its JSON body (or in its query).
int pageIn(const FakeSchoolServer::Request& request, const std::string& key);

// The rows of the mall's, the orders' and the photo book's lists.
std::vector<PagedList> mallPagedLists();
std::vector<PagedList> orderPagedLists();
std::vector<PagedList> photobookPagedLists();

// The text of `key` in each row, in order.
std::vector<std::string> textsIn(const Json& rows, const char* key);

// Ids "<page>-<n>" for n from 1 to `count`, and the integer form page × 100 + n the records carry.
std::vector<std::string> pageIds(int page, int count);
long pageRecordId(int page, int n);

}
