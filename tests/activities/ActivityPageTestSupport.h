// What the activity page and join tests share: the page's requests on the fake server, an activity
// record, scripted work pages, object storage that signs to the fake server, and doubles for the
// screens of other folders the page and the join screen open (messages, capture).
#pragma once

#include "tests/activities/ActivityFixture.h"
#include "tests/support/MediaFixtures.h"
#include "tests/widgets/PublishFormTestSupport.h"

#include "activities/join/JoinActivityViewController.h"
#include "activities/page/ActivityWorkViewController.h"
#include "activities/works/ActivityWorkCell.h"

#include "core/protocols/RecordeVideoDelegate.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

#include <map>
#include <mutex>

namespace vorlo::test {

constexpr const char* kActivityDetail = "app/action/getActivityDetail";
constexpr const char* kWorkList = "app/action/getProductList";
constexpr const char* kHotList = "app/action/hotRecommend";
constexpr const char* kUnread = "app/action/getUnreadNewsCount";
constexpr const char* kSaveWork = "app/action/saveWorkInfo";

inline Json pageActivity(Json extra = Json::object())
{
    Json record = { { "activityId", 77 }, { "activityTitle", "我的家乡" }, { "activityType", 0 }, { "activityLabel", "亲子绘画" },
        { "activityPicture", "a/77.jpg" }, { "activityStartTime", "2026-05-01" }, { "activityEndTime", "2026-06-30" },
        { "activityResume", "画一画家乡" }, { "activityDetails", "<p>和孩子一起画家乡</p>" }, { "leftTime", 864000 }, { "hasRight", 1 },
        { "activityPnumber", 12 }, { "attentionNum", 345 } };
    for (const auto& [key, value] : extra.items())
        record[key] = value;
    return record;
}

class ActivityPageFixture : public ActivityFixture {
protected:
    ActivityPageFixture()
    {
        auto& screens = AppSeams::shared().screens;
        screens.registerScreen("ActivityMessageViewController", [this](const ScreenArgs& args) {
            opened.push_back({ "ActivityMessageViewController", args.values });
            return std::make_shared<ViewController>();
        });
        screens.registerScreen("CaptureViewController", [this](const ScreenArgs& args) {
            opened.push_back({ "CaptureViewController", args.values });
            recorder = args.opener<RecordeVideoDelegate>();
            return std::make_shared<ViewController>();
        });
        server.answer("POST", kUnread, ok({ { "currentTime", "2026-05-20 08:00:00" }, { "unReadNum", 0 } }));
        signToServer();
        server.answer("PUT", "oss", FakeSchoolServer::Answer::text("", "text/plain", 200));
        server.answer("POST", kSaveWork, ok());
        show(std::make_shared<ViewController>());
    }

    // Signs every asked name to "oss?key=<name>" on the fake server, leaving out `missing`.
    void signToServer(std::string missing = {})
    {
        const std::string base = server.baseUrl();
        server.respond("POST", kSign, [base, missing](const FakeSchoolServer::Request& request) {
            Json urls = Json::object();
            const Json body = request.json();
            for (const auto& key : json::member(body, "keys")) {
                const std::string name = json::text(key, "name");
                if (name != missing || missing.empty())
                    urls[name] = base + "oss?key=" + percentEncode(name);
            }
            return ok(urls);
        });
    }

    // `pages` pages of all works, two a page (ids page * 100 + 1 and + 2); `extra` adds keys to
    // every work. Each request is remembered.
    void scriptWorkPages(long long pages, Json extra = Json::object())
    {
        server.respond("POST", kWorkList, [pages, extra](const FakeSchoolServer::Request& request) {
            const long long page = json::integerValue(request.json(), "page");
            Json works = Json::array();
            if (page >= 1 && page <= pages)
                for (long long i = 1; i <= 2; ++i)
                    works.push_back(sampleWork(page * 100 + i, extra));
            Json envelope = { { "result", 0 }, { "pageNum", pages }, { "resultInfo", works } };
            return FakeSchoolServer::Answer::envelope(envelope);
        });
    }

    std::shared_ptr<ActivityWorkViewController> openPage(const Json& record, const char* scrollHeight = "800")
    {
        auto page = std::make_shared<ActivityWorkViewController>(record);
        const std::string height = scrollHeight;
        page->setDescriptionScriptResponder([height](const std::string& script) { return script == "document.body.scrollHeight;" ? height : ""; });
        push(page);
        return page;
    }
    // Until `text` has been shown (an answer's completion reaches the screen after the request has
    // left the client's count, so waiting for no request in flight is not enough).
    bool waitForToast(const std::string& text)
    {
        return waitFor([&] { return std::find(env.toasts.begin(), env.toasts.end(), text) != env.toasts.end(); });
    }
    bool listed(ActivityWorkViewController& page) { return waitFor([&] { return !page.listPager().isLoading(); }); }
    std::vector<long long> ids(const ActivityWorkViewController& page) const
    {
        std::vector<long long> found;
        for (const auto& work : page.workArr())
            found.push_back(json::integerValue(work, "activityProductId"));
        return found;
    }
    std::shared_ptr<ActivityWorkCell> row(ActivityWorkViewController& page, int index)
    {
        page.table()->scrollToRowAtIndexPath(IndexPath::forRow(index, 0), TableViewScrollPosition::Top, false);
        env.runUntilIdle();
        return std::dynamic_pointer_cast<ActivityWorkCell>(page.table()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
    // A library photo of `width` × `height` pixels, all of one colour.
    std::shared_ptr<Asset> libraryPhoto(int width, int height, Color colour = Color::rgb(200, 120, 40))
    {
        auto path = env.root() / ("library" + std::to_string(++files) + ".jpg");
        writePhoto(path, width, height, colour, 0);
        return std::make_shared<Asset>(path, "assets-library://photo/" + std::to_string(files), AssetType::Photo, 0);
    }
    std::string cameraPhoto(int width, int height)
    {
        auto path = env.root() / ("camera" + std::to_string(++files) + ".jpg");
        writePhoto(path, width, height, Color::rgb(40, 120, 200), 0);
        return path.string();
    }
    // The table back at its top, where the header's bars are.
    void scrollToTop(ActivityWorkViewController& page)
    {
        page.table()->setContentOffset({ 0, 0 });
        env.runUntilIdle();
    }
    void pick(JoinActivityViewController& join, std::vector<PickedPhoto> photos, int resultType)
    {
        join.selectComplete(photos, resultType);
        env.runUntilIdle();
    }

    std::weak_ptr<RecordeVideoDelegate> recorder;
    int files { 0 };
};

}
