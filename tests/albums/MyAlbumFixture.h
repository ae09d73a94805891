// What the my-album tests stand on: a signed-in parent, the fake server answering the album's
// pages (by "currentPage") and the product list, doubles of the photo-selection, add-photos and
// share screens that record what they are given, and a navigation stack in a shown window.
#pragma once

#include "albums/photos/VLMyAlbumViewController.h"
#include "albums/upload/ImageUploadManager.h"
#include "core/requests/VLTimeAlbumOrder.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/FeatureInstall.h"
#include "core/shell/ScreenArgs.h"
#include "tests/albums/AlbumScreenStage.h"
#include "tests/albums/AlbumsTestSupport.h"
#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vorlo::test {

// For example, myPhoto(12, "2016-05-03") has the url "myalbum/p12.jpg", the logoUrl
// "myalbum/t12.jpg" and the createTime "2016-05-03 09:30:00". Records of one day share the same
// time, so only their place in the list orders them.
inline Json myPhoto(long long id, const std::string& day, const std::string& description = "")
{
    Json record = { { "id", id }, { "url", "myalbum/p" + std::to_string(id) + ".jpg" }, { "logoUrl", "myalbum/t" + std::to_string(id) + ".jpg" },
        { "createTime", day + " 09:30:00" } };
    // Without a description the key is absent rather than an empty text.
    if (!description.empty())
        record["description"] = description;
    return record;
}

// The price is sent as text, not as a number. `models` defaults to an empty array, so "modelList"
// is present even for a product without models.
inline Json product(long long id, const std::string& name, long long photoNum, int isTemplate, Json models = Json::array())
{
    return { { "id", id }, { "productName", name }, { "productPrice", "88.5" }, { "photoNum", photoNum }, { "thumbnailUrl", "pro/thumb" + std::to_string(id) + ".jpg" },
        { "photoAdUrl", "pro/ad" + std::to_string(id) + ".jpg" }, { "isTemplate", isTemplate }, { "modelList", std::move(models) } };
}

// `pages` is one text with the page addresses joined by commas: "tpl/a1.jpg,tpl/a2.jpg" stands for
// two pages.
inline Json model(long long id, const std::string& name, const std::string& pages)
{
    return { { "id", id }, { "templateName", name }, { "templateUrl", "tpl/" + std::to_string(id) + ".jpg" }, { "bigTemplateUrl", pages } };
}

// The first view of type T under `parent`, depth first.
template<class T>
std::shared_ptr<T> findView(const View& parent)
{
    // `parent` itself is not considered. A child that matches is returned before its own subviews
    // are searched, and a child's whole subtree is searched before the next sibling.
    for (const auto& view : parent.subviews()) {
        if (auto typed = std::dynamic_pointer_cast<T>(view))
            return typed;
        if (auto inner = findView<T>(*view))
            return inner;
    }
    return nullptr;
}

// What a double of a screen opened through the registry was given.
struct OpenedScreen {
    std::string name;
    Json values;
    std::shared_ptr<VLTimeAlbumOrder> order;
};

// SetUp scripts the server and the registry but opens nothing; a test changes the answers first if
// it needs to, then calls open().
class MyAlbumFixture : public AlbumScreenStage {
protected:
    MyAlbumFixture()
        : AlbumScreenStage(Size { 320, 568 })
    {
    }
    void SetUp() override
    {
        // Has to come first, because it clears the server's scripts and recorded requests; answers
        // set before it would be lost.
        startStage();
        // Fills in the account, school and class ids with no permission. The next lines then turn
        // the record into a parent's by overwriting the user type, so they must follow this call.
        signInTeacher("");
        UserInfo::sharedUserInfo()->userType = 0;
        UserInfo::sharedUserInfo()->userNickNameForShow = "小明妈妈";
        for (const char* name : { "VLMyAlbumSelectPhotoViewController", "AddPhotoViewController", "ShareView" })
            AppSeams::shared().screens.registerScreen(name, [this, name](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
                // Each opening adds an entry, in order, so a test can check both what was opened
                // and how often. The lambda holds `this`, so it must not be called once the
                // fixture is gone; TearDown resets the seams before that.
                opened.push_back({ name, args.values, args.record<VLTimeAlbumOrder>() });
                // The share double records its arguments but gives back no controller; the other
                // two give an empty one that can be pushed.
                return std::string(name) == "ShareView" ? nullptr : std::make_shared<ViewController>();
            });
        installFeatures(AppSeams::shared());
        // Four records on two days against a total of 29, so the count says there is more than
        // this page holds.
        setPage(1, Json::array({ myPhoto(12, "2016-05-03"), myPhoto(15, "2016-05-03"), myPhoto(9, "2016-05-03"), myPhoto(7, "2016-05-02", "第一次画画") }), 29);
        // The handler holds the shared page state and not the fixture, so a request still under
        // way when a test ends touches no freed memory.
        server.respond("POST", "app/myalbum/list", [state = m_pages](const FakeSchoolServer::Request& request) {
            std::lock_guard guard(state->lock);
            // A request without "currentPage" counts as page 0. A page that was never set answers
            // successfully with an empty list and a total of 0.
            const long long page = request.json().value("currentPage", 0LL);
            auto found = state->pages.find(page);
            if (found == state->pages.end())
                return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "list", Json::array() }, { "totalNum", 0 } });
            auto answer = FakeSchoolServer::Answer::envelope(found->second);
            // The mark is read per request and stays set: after releaseStalls() lets a waiting
            // answer go, a new request for the same page stalls again.
            answer.stall = state->stalled.count(page) > 0;
            return answer;
        });
        answerProducts(Json::array({ product(1, "成长纪念册", 30, 1), product(2, "时光相册", 29, 0, Json::array({ model(21, "童趣", "tpl/a1.jpg,tpl/a2.jpg") })),
            product(3, "毕业相册", 20, 0, Json::array({ model(31, "蓝天", "tpl/b1.jpg"), model(32, "草地", "tpl/c1.jpg,tpl/c2.jpg,tpl/c3.jpg") })) }));
        showStage();
    }
    void dropScreen() override { screen.reset(); }

    // Page `page` of the list answers these records and count (a non-zero result with "failInfo").
    void setPage(long long page, const Json& records, long long total, int result = 0)
    {
        // Replaces what the page answered before, from the next request on. "failInfo" is sent
        // with a zero result too.
        std::lock_guard guard(m_pages->lock);
        m_pages->pages[page] = { { "result", result }, { "list", records }, { "totalNum", total }, { "failInfo", "相册暂时打不开" } };
    }
    void stallPage(long long page)
    {
        std::lock_guard guard(m_pages->lock);
        m_pages->stalled.insert(page);
    }
    // The photo count given here is independent of the total in the list answers: by default 31
    // here and 29 there.
    void answerProducts(const Json& products, long long myAlbumPhotoNum = 31)
    {
        server.answer("POST", "app/timeAlbum/getPros",
            FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "myAlbumPhotoNum", myAlbumPhotoNum }, { "proList", products } }));
    }
    std::size_t listRequests() const { return server.requestsTo("POST", "app/myalbum/list").size(); }
    std::size_t productRequests() const { return server.requestsTo("POST", "app/timeAlbum/getPros").size(); }

    // Opens my album through the registry and waits for its first page and its products.
    void open(bool waitForProducts = true)
    {
        screen = std::dynamic_pointer_cast<VLMyAlbumViewController>(AppSeams::shared().screens.make("VLMyAlbumViewController", ScreenArgs()));
        ASSERT_TRUE(screen);
        navigation->pushViewController(screen, false);
        // Both list conditions are needed: the request count alone is reached while the answer is
        // still out, and the pager alone may be idle before anything was sent. Pass false for
        // `waitForProducts` when no product view will appear, or the wait runs its full 20 seconds
        // and fails.
        ASSERT_TRUE(env.runUntil([&] { return listRequests() >= 1 && !screen->photoPager().isLoading() && (!waitForProducts || !screen->productViewArr().empty()); },
            seconds(20)));
    }
    // Runs until the list has been asked `count` times and has answered.
    void waitForList(std::size_t count)
    {
        // `count` is the total since SetUp, not the number of further requests. If open() caused
        // one, waitForList(2) waits for the next.
        ASSERT_TRUE(env.runUntil([&] { return listRequests() >= count && !screen->photoPager().isLoading(); }, seconds(20))) << listRequests();
    }
    // Looks through all toasts kept so far, not just the latest, and needs the whole text to
    // match.
    bool toasted(const std::string& text) const { return std::find(env.toasts.begin(), env.toasts.end(), text) != env.toasts.end(); }

    std::shared_ptr<VLMyAlbumViewController> screen;
    std::vector<OpenedScreen> opened;

private:
    // Shared by the test and the server's handler; `lock` guards both containers.
    struct Pages {
        std::mutex lock;
        std::map<long long, Json> pages;
        std::set<long long> stalled;
    };
    std::shared_ptr<Pages> m_pages = std::make_shared<Pages>();
};

}
