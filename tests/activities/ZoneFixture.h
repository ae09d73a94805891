// What the zone tests stand on: the activity fixture (a window on 375 x 667, the fake school server,
// the activity and zone screens installed, a signed-in parent) with object storage on the fake
// server under "storage/", doubles for the screens and popups of other folders (article page, place
// search, photo browser, capture screen, photo popup), the microphone allowed and the audio session
// reset.
#pragma once

#include "tests/activities/ActivityFixture.h"

#include "activities/zone/MyZoneTableViewCell.h"
#include "activities/zone/MyZoneViewController.h"

#include "core/protocols/RecordeVideoDelegate.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaAuthorization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <fstream>
#include <iterator>

namespace vorlo::test {

// Paths carry no leading slash. They serve both to set the fake server's answers and to look up
// the requests it received.
constexpr const char* kZoneList = "app/space/querySpaceContent";
constexpr const char* kZoneSave = "app/space/saveSpaceContent";
constexpr const char* kZonePraise = "app/space/savePraise";
constexpr const char* kZoneDelete = "app/space/deleteSpaceContent";
constexpr const char* kZoneShare = "app/space/shareSpace";

// A zone post as the server sends it; `extra` overrides.
inline Json zonePost(long long id, int kind, const std::string& createTime, Json extra = Json::object())
{
    // praise_num starts at 2, so one praise shows as 3, and the content names the id, "第3条" for
    // post 3, which lets a test tell whose text it is looking at.
    Json post = { { "id", id }, { "info_type", kind }, { "info_url", "" }, { "content", "第" + std::to_string(id) + "条" },
        { "create_time", createTime }, { "praise_num", 2 }, { "isPraise", false } };
    // A key in `extra` replaces the default or adds a new field, such as logo_url, which the
    // defaults do not have.
    for (const auto& [key, value] : extra.items())
        post[key] = value;
    return post;
}

// The total is passed apart from the posts, so a page can hold fewer posts than the total says, or
// none while the total is 1. The feed's record count is checked against it.
inline Answer zonePage(Json posts, long long total)
{
    return ok({ { "spaceList", std::move(posts) }, { "totalCount", total } });
}

// Reads the bytes unchanged in binary mode. A file that cannot be opened gives an empty string,
// the same as an empty file.
inline std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// A publish screen's opener that counts the posts it was told of.
struct PublishCount : ZoneContentPublishDelegate {
    int published { 0 };
    void publishComplete() override { ++published; }
};

// The constructor sets doubles, storage and settings before any zone screen exists; openZone then
// builds one on the plain root screen. Answers for a test's own requests are set in the test,
// before the action that sends them.
class ZoneFixture : public ActivityFixture {
protected:
    ZoneFixture()
    {
        auto& seams = AppSeams::shared();
        // Both screens share one factory that records the arguments and returns a blank
        // controller. Capturing `name` by value is sound because it points to a string literal.
        for (const char* name : { "VorloInfoDetailViewController", "LocationSearchViewController" })
            seams.screens.registerScreen(name, [this, name](const ScreenArgs& args) {
                opened.push_back({ name, args.values });
                placeOpener = args.opener<ZoneContentPublishDelegate>();
                return std::make_shared<ViewController>();
            });
        // The photos are reduced to their addresses, so a test can compare the whole call as one
        // Json value.
        seams.showPhotoBrowser = [this](std::vector<BrowserPhoto> photos, int index, bool bars) {
            Json urls = Json::array();
            for (const auto& photo : photos)
                urls.push_back(photo.url);
            opened.push_back({ "PhotoBrowser", { { "urls", urls }, { "index", index }, { "bars", bars } } });
        };
        // The delegate is kept weakly: a test can lock it to act as the capture screen, without
        // keeping the screen that opened it alive.
        seams.makeCaptureScreen = [this](std::weak_ptr<RecordeVideoDelegate> delegate, double crameTime) {
            captureDelegate = delegate;
            opened.push_back({ "CaptureViewController", { { "crameTime", crameTime } } });
            return std::make_shared<ViewController>();
        };
        seams.showSelectPhotoPopForActionWithCrop = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
                                                        int actionType, bool needCrop, int cropType) {
            photoDelegate = delegate;
            opened.push_back({ "SelectPhotoPop", { { "actionType", actionType }, { "needCrop", needCrop }, { "cropType", cropType } } });
        };
        seams.dismissSelectPhotoPop = [] { };
        storage = env.root() / "storage";
        std::filesystem::create_directories(storage);
        // Uploads under "storage/" are kept as files in this directory, where a test can read them
        // with fileText.
        server.keepUploads("storage/", storage);
        signEveryName();
        // The base address ends with a slash, as the joins in signEveryName rely on. It is cut off
        // for the storage address because stored names such as "/zone/v.mp4" begin with one.
        const std::string base = server.baseUrl();
        // Object storage is the fake server too: voice posts download from it.
        ::setenv("VORLO_OSS_BASE_URL", base.substr(0, base.size() - 1).c_str(), 1);
        // Must come after the variable is set, so that the settings read the new storage address.
        Settings::reload();
        // Reset comes first, so that microphone access is the one permission granted here whatever
        // an earlier test left.
        MediaAuthorization::reset();
        MediaAuthorization::setStatus(MediaAccess::Microphone, AuthorizationStatus::Authorized);
        AudioSession::shared().reset();
        show(std::make_shared<ViewController>());
    }
    ~ZoneFixture() override
    {
        // Audio session, permissions and the environment variable belong to the process and
        // outlive the fixture, so they are put back for the next test.
        AudioSession::shared().reset();
        MediaAuthorization::reset();
        ::unsetenv("VORLO_OSS_BASE_URL");
    }

    // The signing answers every requested name with an address under "storage/".
    void signEveryName()
    {
        const std::string base = server.baseUrl();
        server.respond("POST", kSign, [base](const FakeSchoolServer::Request& request) {
            Json urls = Json::object();
            const Json body = request.json();
            // A name has to begin with a slash: "/a/b.mp4" becomes the base address followed by
            // "storage/a/b.mp4", which falls under the prefix whose uploads are kept.
            for (const auto& key : json::member(body, "keys"))
                urls[json::text(key, "name")] = base + "storage" + json::text(key, "name");
            return Answer::envelope({ { "result", 0 }, { "resultInfo", urls } });
        });
    }
    std::shared_ptr<MyZoneViewController> openZone()
    {
        auto zone = std::make_shared<MyZoneViewController>();
        push(zone);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a timeout the screen is still returned.
        EXPECT_TRUE(waitFor([&] { return !zone->listPager().isLoading(); }));
        env.runUntilIdle();
        return zone;
    }
    // The cell of a row, scrolled into view below its day header.
    std::shared_ptr<MyZoneTableViewCell> row(MyZoneViewController& zone, int section, int index)
    {
        // A table has cells just for rows in view, so the row is scrolled to the middle first. The
        // result is null if the cell is of another type, and a test that holds it across a reload
        // may find it showing another post.
        zone.table()->scrollToRowAtIndexPath(IndexPath::forRow(index, section), TableViewScrollPosition::Middle, false);
        env.runUntilIdle();
        return std::dynamic_pointer_cast<MyZoneTableViewCell>(zone.table()->cellForRowAtIndexPath(IndexPath::forRow(index, section)));
    }
    // Looks up a post by day section and place within the day, matching the table's rows. The
    // reference points into the feed's own data, so read it again after the list changes.
    const Json& shownPost(MyZoneViewController& zone, int section, int index)
    {
        return zone.zoneContentArr()[std::size_t(section)]["contentList"][std::size_t(index)];
    }
    // Searches all toasts so far, for cases where another toast may have followed the one looked
    // for.
    bool toasted(const std::string& text) const { return std::find(env.toasts.begin(), env.toasts.end(), text) != env.toasts.end(); }
    std::vector<FakeSchoolServer::Request> gets(const std::string& path) const { return server.requestsTo("GET", path); }

    std::filesystem::path storage;
    // These three are set when the matching double is opened and hold the latest opener. Being
    // weak, they are empty before that and once the opener is gone.
    std::weak_ptr<RecordeVideoDelegate> captureDelegate;
    std::weak_ptr<SelectPhotoPopDelegrate> photoDelegate;
    std::weak_ptr<ZoneContentPublishDelegate> placeOpener;
};

}
