// Every list screen that pages, opened through the screen registry and pulled through the window,
// meets the same races: a refresh during a page load, a load-more during a load, a failed page, a
// superseded page that fails, a pull-up while a refresh loads, a change of filter or tab during a
// load, and another request of the screen failing during a load; and the server's list changing
// under it: rows that shift between pages, a first page that comes back empty. Each ends with the
// right rows once, in order, the right page to ask next and no message for a page nobody waits for. A new list screen
// joins by adding its row to pagedLists().
#include "tests/app/LaunchedApp.h"
#include "tests/app/PagedListRows.h"
#include "tests/support/BaseUrlServer.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/SampleSchool.h"
#include "tests/support/TestEnvironment.h"

#include "core/network/BaseService.h"
#include "core/network/ListPager.h"
#include "core/network/VLSessionManager.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "widgets/screens/BaseUINavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <map>
#include <mutex>

namespace vorlo::test {
namespace {

// What the page target answers: each page as the row builds it, unless the test holds or refuses
// the next request for a page.
class PageServer {
public:
    // Hold: the answer waits until the test lets it go; HoldThenFail: a transport failure that
    // waits; Shift: the page starts with the last row of the page before (a row was published in
    // between); ShiftUp: the page starts at its second row and ends with the first of the page
    // after (a row was taken away in between); Empty: the page holds no row; OwnGeneration: the
    // answer names a "listPagerGeneration" of its own; NoCursor: the page's last row lacks the
    // key that names the page after it; NonObjects: the page starts with a number and a text.
    enum class Next { Answer, Hold, Fail, Refuse, HoldThenFail, Shift, ShiftUp, Empty, OwnGeneration, NoCursor, NonObjects };

    void install(FakeSchoolServer& server, const PagedList& list)
    {
        m_list = &list;
        server.respond(list.method, list.target, [this](const FakeSchoolServer::Request& request) {
            const int page = m_list->pageOf(request);
            if (m_list->counts && !m_list->counts(request))
                return FakeSchoolServer::Answer::envelope(m_list->page(page, request));
            std::lock_guard lock(m_mutex);
            m_asked.push_back(page);
            Next next = Next::Answer;
            if (auto it = m_next.find(page); it != m_next.end()) {
                next = it->second;
                m_next.erase(it);
            }
            switch (next) {
            case Next::Fail:
                return FakeSchoolServer::Answer::text("", "text/plain", 500);
            case Next::Refuse:
                return FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "稍后再试" } });
            case Next::Hold: {
                auto answer = FakeSchoolServer::Answer::envelope(m_list->page(page, request));
                answer.stall = true;
                return answer;
            }
            case Next::HoldThenFail: {
                auto answer = FakeSchoolServer::Answer::text("", "text/plain", 502);
                answer.stall = true;
                return answer;
            }
            case Next::Shift: {
                Json shifted = m_list->page(page, request);
                Json before = m_list->page(page - 1, request);
                Json* rows = rowsOf(shifted, m_list->idsOfPage(page).front());
                Json* earlier = rowsOf(before, m_list->idsOfPage(page - 1).back());
                if (rows && earlier && !rows->empty() && !earlier->empty()) {
                    rows->insert(rows->begin(), earlier->back());
                    rows->erase(rows->end() - 1);
                }
                return FakeSchoolServer::Answer::envelope(shifted);
            }
            case Next::ShiftUp: {
                Json shifted = m_list->page(page, request);
                Json after = m_list->page(page + 1, request);
                Json* rows = rowsOf(shifted, m_list->idsOfPage(page).front());
                Json* later = rowsOf(after, m_list->idsOfPage(page + 1).front());
                if (rows && later && !rows->empty() && !later->empty()) {
                    rows->erase(rows->begin());
                    rows->push_back(later->front());
                }
                return FakeSchoolServer::Answer::envelope(shifted);
            }
            case Next::OwnGeneration: {
                Json answer = m_list->page(page, request);
                answer["listPagerGeneration"] = 0;
                return FakeSchoolServer::Answer::envelope(answer);
            }
            case Next::NoCursor: {
                Json answer = m_list->page(page, request);
                if (Json* rows = rowsOf(answer, m_list->idsOfPage(page).front()); rows && !rows->empty())
                    rows->back().erase(m_list->cursorKey);
                return FakeSchoolServer::Answer::envelope(answer);
            }
            case Next::NonObjects: {
                Json answer = m_list->page(page, request);
                if (Json* rows = rowsOf(answer, m_list->idsOfPage(page).front())) {
                    rows->insert(rows->begin(), Json("x"));
                    rows->insert(rows->begin(), Json(7));
                }
                return FakeSchoolServer::Answer::envelope(answer);
            }
            case Next::Empty: {
                Json empty = m_list->page(page, request);
                if (Json* rows = rowsOf(empty, m_list->idsOfPage(page).front()))
                    *rows = Json::array();
                return FakeSchoolServer::Answer::envelope(empty);
            }
            case Next::Answer:
                break;
            }
            return FakeSchoolServer::Answer::envelope(m_list->page(page, request));
        });
    }
    void setNext(int page, Next next)
    {
        std::lock_guard lock(m_mutex);
        m_next[page] = next;
    }
    std::vector<int> asked() const
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }
    std::size_t askedCount() const { return asked().size(); }

    // The array of rows in a page's envelope: the one whose records carry `id`.
    static Json* rowsOf(Json& value, const std::string& id)
    {
        if (value.is_array()) {
            for (const Json& row : value) {
                if (!row.is_object())
                    continue;
                for (const auto& [key, member] : row.items()) {
                    if (!member.is_structured() && json::text(member) == id)
                        return &value;
                }
            }
        }
        if (value.is_structured()) {
            for (auto& member : value) {
                if (Json* found = rowsOf(member, id))
                    return found;
            }
        }
        return nullptr;
    }

private:
    const PagedList* m_list { nullptr };
    mutable std::mutex m_mutex;
    std::map<int, Next> m_next;
    std::vector<int> m_asked;
};

class ListPagingTest : public ::testing::TestWithParam<PagedList> {
protected:
    ListPagingTest()
    {
        m_env.clock().setWallTime(static_cast<double>(std::time(nullptr)));
        m_server.clearScripts();
        m_server.clearRequests();
        EXPECT_TRUE(m_school.load(SampleSchool::defaultFolder()));
        m_school.install(m_server);
        Screen::main().setSize({ 375, 667 });
        Screen::main().setScale(2);
        m_app.emplace(m_env);
        const PagedList& list = GetParam();
        const Json body = list.teacher ? Json { { "account", "13900000002" }, { "password", "sample-teacher" } }
                                       : Json { { "account", "13800000001" }, { "password", "sample-parent" } };
        Json answer = m_school.loginAnswer(body, m_server.baseUrl());
        UserInfo::sharedUserInfo()->parseUserInfo(answer);
        m_app->delegate->flags().isUserLogin = "yes";
        m_navigation = std::make_shared<BaseUINavigationController>(std::make_shared<ViewController>());
        m_window = m_app->delegate->window();
        m_window->setRootViewController(m_navigation);
        m_env.runUntilIdle();
        if (list.serve)
            list.serve(m_server);
        m_pages.install(m_server, list);
    }
    ~ListPagingTest() override
    {
        m_server.releaseStalls();
        settle();
        m_screen.reset();
        m_navigation.reset();
        m_window.reset();
        m_app.reset();
        m_server.clearScripts();
    }

    // Waits until no request is under way and every answer has been handled.
    void settle()
    {
        auto business = VLSessionManager::sharedBusinessSession()->session().client();
        m_env.runUntil([&] { return BaseService::sharedClient()->inFlightCount() == 0 && business->inFlightCount() == 0; }, seconds(60));
        m_env.runUntilIdle();
    }
    // Waits until no more than `held` requests are under way (those the server holds) and every
    // other answer has been handled.
    void settleAllBut(std::size_t held)
    {
        auto business = VLSessionManager::sharedBusinessSession()->session().client();
        ASSERT_TRUE(m_env.runUntil([&] { return BaseService::sharedClient()->inFlightCount() + business->inFlightCount() <= held; }, seconds(60)));
        m_env.runUntilIdle();
    }
    // Waits until the page target has been asked `count` times in all.
    void waitForAsks(std::size_t count)
    {
        ASSERT_TRUE(m_env.runUntil([&] { return m_pages.askedCount() >= count; }, seconds(60)))
            << "asked " << m_pages.askedCount() << " of " << count;
    }

    // Opens the screen through the registry, as another screen would, and waits for its first page.
    void open()
    {
        const PagedList& list = GetParam();
        m_screen = list.make ? list.make() : AppSeams::shared().screens.make(list.screen, ScreenArgs(list.arguments));
        ASSERT_TRUE(m_screen) << list.screen;
        m_navigation->pushViewController(m_screen, false);
        waitForAsks(1);
        settle();
        if (list.reveal) {
            list.reveal(*m_screen, *m_window);
            settle();
        }
        ASSERT_EQ(shown(), ids({ 1 }));
    }

    const ListPager& pager() const
    {
        auto* owner = dynamic_cast<const ListPagerOwner*>(m_screen.get());
        EXPECT_TRUE(owner) << GetParam().screen << " keeps no ListPager";
        static const ListPager none;
        return owner ? owner->listPager() : none;
    }
    std::vector<std::string> shown() { return GetParam().shownIds(*m_screen); }
    std::vector<std::string> ids(std::initializer_list<int> pages) const
    {
        std::vector<std::string> all;
        for (int page : pages) {
            for (const auto& id : GetParam().idsOfPage(page))
                all.push_back(id);
        }
        return all;
    }
    std::shared_ptr<ScrollView> list() { return GetParam().list ? GetParam().list(*m_screen) : firstPagedList(*m_screen->view()); }

    // A finger that drags the list by `dy` points slowly and lets go without a fling.
    void drag(double dy)
    {
        auto scroll = list();
        ASSERT_TRUE(scroll);
        // The part of the list the window shows (a list may reach below the window or under a bar).
        Rect frame = scroll->convertRect(scroll->bounds(), m_window.get()).intersection(m_window->bounds());
        Point start { frame.midX(), dy > 0 ? frame.y() + 40 : frame.midY() };
        m_window->touchDown(start);
        for (int step = 1; step <= 10; ++step) {
            m_env.clock().advance(milliseconds(50));
            m_window->touchMove({ start.x, start.y + dy * step / 10 });
        }
        for (int still = 0; still < 5; ++still) {
            m_env.clock().advance(milliseconds(100));
            m_window->touchMove({ start.x, start.y + dy });
        }
        m_window->touchUp({ start.x, start.y + dy });
    }
    void pullDown()
    {
        if (GetParam().refresh) {
            GetParam().refresh(*m_screen, *m_window, m_server);
            return;
        }
        auto scroll = list();
        ASSERT_TRUE(scroll);
        scroll->setContentOffset({ 0, -scroll->contentInset().top });
        drag(200);
    }
    void pullUp()
    {
        auto scroll = list();
        ASSERT_TRUE(scroll);
        if (GetParam().pagesAtTop) {
            scroll->setContentOffset({ 0, -scroll->contentInset().top });
            drag(200);
            return;
        }
        const double bottom = std::max(0.0, scroll->contentSize().height - scroll->bounds().height() + scroll->contentInset().bottom);
        scroll->setContentOffset({ 0, bottom });
        drag(-200);
    }

    TestEnvironment m_env;
    FakeSchoolServer& m_server = baseUrlServer();
    SampleSchool m_school;
    PageServer m_pages;
    std::optional<LaunchedApp> m_app;
    std::shared_ptr<NavigationController> m_navigation;
    std::shared_ptr<Window> m_window;
    std::shared_ptr<ViewController> m_screen;
};

TEST_P(ListPagingTest, ARefreshDuringAPageLoadSupersedesIt)
{
    if (!GetParam().refreshes)
        GTEST_SKIP() << GetParam().screen << " is refreshed by nothing once it shows";
    open();
    m_pages.setNext(2, PageServer::Next::Hold);
    pullUp();
    waitForAsks(2);
    pullDown();
    waitForAsks(3);
    // The refreshed first page is in; then the older second page comes and is dropped.
    m_server.releaseStalls();
    settle();
    EXPECT_EQ(m_pages.asked(), (std::vector<int> { 1, 2, 1 }));
    EXPECT_EQ(shown(), ids({ 1 }));
    EXPECT_EQ(pager().nextPage(), 2);
    EXPECT_FALSE(pager().isLoading());
    // The next pull-up asks the second page again, and it counts.
    pullUp();
    waitForAsks(4);
    settle();
    EXPECT_EQ(shown(), ids({ 1, 2 }));
    EXPECT_EQ(pager().nextPage(), 3);
}

TEST_P(ListPagingTest, ALoadMoreDuringALoadIsIgnored)
{
    open();
    m_pages.setNext(2, PageServer::Next::Hold);
    pullUp();
    waitForAsks(2);
    pullUp();
    m_server.releaseStalls();
    settle();
    EXPECT_EQ(m_pages.asked(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(shown(), ids({ 1, 2 }));
    EXPECT_EQ(pager().nextPage(), 3);
}

TEST_P(ListPagingTest, AFailedOrRefusedPageLeavesTheListWhereItWas)
{
    open();
    for (auto how : { PageServer::Next::Fail, PageServer::Next::Refuse }) {
        m_pages.setNext(2, how);
        const auto before = m_pages.askedCount();
        pullUp();
        waitForAsks(before + 1);
        settle();
        EXPECT_EQ(shown(), ids({ 1 }));
        EXPECT_EQ(pager().nextPage(), 2);
        EXPECT_FALSE(pager().isLoading());
    }
    if (!GetParam().refreshes)
        return;
    // A failed refresh keeps the rows too (but one its refresh decided).
    const auto kept = [&](std::vector<std::string> rows) {
        if (GetParam().refreshTakesFirstRow)
            rows.erase(rows.begin());
        return rows;
    };
    m_pages.setNext(1, PageServer::Next::Fail);
    pullDown();
    waitForAsks(4);
    settle();
    EXPECT_EQ(shown(), kept(ids({ 1 })));
    pullUp();
    waitForAsks(5);
    settle();
    EXPECT_EQ(shown(), kept(ids({ 1, 2 })));
}

TEST_P(ListPagingTest, AnotherFailedRequestDuringALoadLeavesThePageLoading)
{
    const PagedList& list = GetParam();
    if (!list.failAnother || !list.refreshes)
        GTEST_SKIP() << list.screen << " sends no other request a test can fail";
    open();
    m_pages.setNext(2, PageServer::Next::Hold);
    pullUp();
    waitForAsks(2);
    list.failAnother(*m_screen, *m_window, m_server);
    settleAllBut(1);
    EXPECT_TRUE(pager().isLoading());
    pullDown();
    waitForAsks(3);
    m_server.releaseStalls();
    settle();
    EXPECT_EQ(shown(), ids({ 1 }));
    EXPECT_EQ(pager().nextPage(), 2);
}

TEST_P(ListPagingTest, AFilterOrTabChangeDuringALoadDropsTheOlderPage)
{
    const PagedList& list = GetParam();
    if (!list.changeQuery)
        GTEST_SKIP() << list.screen << " has no filter, kind or tab";
    open();
    m_pages.setNext(2, PageServer::Next::Hold);
    pullUp();
    waitForAsks(2);
    list.changeQuery(*m_screen, *m_window);
    waitForAsks(3);
    m_server.releaseStalls();
    settle();
    EXPECT_EQ(shown(), list.idsAfterQueryChange ? list.idsAfterQueryChange() : ids({ 1 }));
    EXPECT_EQ(pager().nextPage(), 2);
}

TEST_P(ListPagingTest, ASupersededPageThatFailsShowsNoMessage)
{
    if (!GetParam().refreshes)
        GTEST_SKIP() << GetParam().screen << " is refreshed by nothing once it shows";
    open();
    std::vector<std::string> toasts;
    auto previous = ToastChannel::handler();
    ToastChannel::setHandler([&toasts, previous](const std::string& text) {
        toasts.push_back(text);
        if (previous)
            previous(text);
    });
    m_pages.setNext(2, PageServer::Next::HoldThenFail);
    pullUp();
    waitForAsks(2);
    pullDown();
    waitForAsks(3);
    settleAllBut(1);
    ASSERT_EQ(shown(), ids({ 1 }));
    toasts.clear();
    // The older page now fails: the list refreshed fine, and nobody waits for that page.
    m_server.releaseStalls();
    settle();
    ToastChannel::setHandler(previous);
    EXPECT_TRUE(toasts.empty()) << toasts.front();
    EXPECT_EQ(shown(), ids({ 1 }));
    EXPECT_EQ(pager().nextPage(), 2);
    EXPECT_FALSE(pager().isLoading());
}

TEST_P(ListPagingTest, APullUpWhileARefreshLoadsAsksNothingAndLeavesTheRefreshSpinning)
{
    const PagedList& list = GetParam();
    if (!list.refreshes || list.refresh || list.pagesAtTop)
        GTEST_SKIP() << list.screen << " has no pull-down apart from its pages";
    open();
    m_pages.setNext(1, PageServer::Next::Hold);
    pullDown();
    waitForAsks(2);
    auto scroll = this->list();
    ASSERT_TRUE(scroll);
    if (!scroll->isHeaderRefreshing())
        GTEST_SKIP() << list.screen << " ends its header as soon as the refresh is asked";
    pullUp();
    m_env.runUntilIdle();
    EXPECT_TRUE(scroll->isHeaderRefreshing()) << "the header sprang back while the first page loads";
    m_server.releaseStalls();
    settle();
    EXPECT_EQ(m_pages.asked(), (std::vector<int> { 1, 1 }));
    EXPECT_FALSE(scroll->isHeaderRefreshing());
    EXPECT_EQ(shown(), ids({ 1 }));
    EXPECT_EQ(pager().nextPage(), 2);
}

TEST_P(ListPagingTest, RowsThatShiftBetweenPagesShowOnce)
{
    const PagedList& list = GetParam();
    if (!list.skipsHeldRows)
        GTEST_SKIP() << list.screen << " takes a page's rows as they come";
    open();
    m_pages.setNext(2, PageServer::Next::Shift);
    pullUp();
    waitForAsks(2);
    settle();
    // The first page's last row comes again at the top of the second: it shows once, where it was.
    auto expected = ids({ 1, 2 });
    expected.pop_back();
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(pager().nextPage(), 3);
}

TEST_P(ListPagingTest, AnEmptyFirstPageEmptiesTheList)
{
    const PagedList& list = GetParam();
    if (!list.refreshes || list.keepsRowsOnAnEmptyRefresh)
        GTEST_SKIP() << list.screen << " keeps its rows when a refresh brings none";
    open();
    m_pages.setNext(1, PageServer::Next::Empty);
    pullDown();
    waitForAsks(2);
    settle();
    // Its rows are gone on the server: none of them can still be tapped.
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(pager().isLoading());
}

TEST_P(ListPagingTest, AnAnswerNamingAGenerationOfItsOwnStillCounts)
{
    open();
    m_pages.setNext(2, PageServer::Next::OwnGeneration);
    pullUp();
    waitForAsks(2);
    settle();
    // The page belongs to the ask its request carried, whatever the answer says.
    EXPECT_EQ(shown(), ids({ 1, 2 }));
    EXPECT_EQ(pager().nextPage(), 3);
    EXPECT_FALSE(pager().isLoading());
}

TEST_P(ListPagingTest, RowsThatShiftBeforeAPageJumpedToShowOnce)
{
    const PagedList& list = GetParam();
    if (!list.jumpToThirdPage)
        GTEST_SKIP() << list.screen << " has no page jump";
    open();
    list.jumpToThirdPage(*m_screen, *m_window);
    waitForAsks(2);
    settle();
    ASSERT_EQ(shown(), ids({ 3 }));
    // A row of the second page went meanwhile: the third page's first row ends the second now.
    m_pages.setNext(2, PageServer::Next::ShiftUp);
    pullDown();
    waitForAsks(3);
    settle();
    auto expected = ids({ 2, 3 });
    expected.erase(expected.begin());
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(pager().firstLoadedPage(), 2);
}

TEST_P(ListPagingTest, ALastRowWithoutACursorEndsTheList)
{
    const PagedList& list = GetParam();
    if (list.cursorKey.empty())
        GTEST_SKIP() << list.screen << " asks its pages by number";
    open();
    m_pages.setNext(1, PageServer::Next::NoCursor);
    pullDown();
    waitForAsks(2);
    settle();
    auto scroll = this->list();
    ASSERT_TRUE(scroll);
    ASSERT_TRUE(scroll->footer());
    pullUp();
    settle();
    // No page after a row that names none: the first page is not asked again under itself.
    EXPECT_EQ(m_pages.asked(), (std::vector<int> { 1, 1 }));
    EXPECT_EQ(shown().size(), ids({ 1 }).size());
    EXPECT_FALSE(scroll->footer());
    EXPECT_FALSE(pager().isLoading());
}

TEST_P(ListPagingTest, ElementsThatAreNoRecordNeverEnterTheList)
{
    const PagedList& list = GetParam();
    m_pages.setNext(1, PageServer::Next::NonObjects);
    m_pages.setNext(2, PageServer::Next::NonObjects);
    open();
    // Where a touch writes into its row, the rows where the number and the text came are touched.
    if (list.touchRow) {
        for (int row = 0; row < 2; ++row) {
            list.touchRow(*m_screen, *m_window, row);
            settle();
            // Back to the list from what the touch opened.
            m_env.advanceBy(seconds(1));
            m_navigation->popToViewController(m_screen, false);
            m_env.advanceBy(seconds(1));
            settle();
        }
        ASSERT_EQ(shown(), ids({ 1 }));
    }
    pullUp();
    waitForAsks(2);
    settle();
    EXPECT_EQ(shown(), ids({ 1, 2 }));
}

INSTANTIATE_TEST_SUITE_P(EveryPagedList, ListPagingTest, ::testing::ValuesIn(pagedLists()),
    [](const ::testing::TestParamInfo<PagedList>& info) { return info.param.name.empty() ? info.param.screen : info.param.name; });

}
}
