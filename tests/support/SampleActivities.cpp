/*
 * Answers the activity work requests of the fake server from one JSON object read when the
 * handlers are installed. The handlers share that object through a pointer they capture, so they
 * keep working after the install function has returned. Lists of works and messages are filtered
 * by the user found in each request. The saving actions get fixed answers and leave the object
 * alone, so a list reads the same before and after them.
 */
#include "tests/support/SampleActivities.h"

#include "tests/support/FakeSchoolServer.h"
#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>

namespace vorlo::test {

namespace {

using Answer = FakeSchoolServer::Answer;

}

void installSampleActivities(FakeSchoolServer& server, const std::filesystem::path& folder)
{
    auto data = SampleSchool::readJson(folder / "activities.json");
    // Without a readable JSON object nothing is registered, and the caller gets no sign of it.
    if (!data || !data->is_object())
        return;
    auto sample = std::make_shared<Json>(std::move(*data));
    // Gives a fresh copy of the list at each call, or an empty array when the file has no "works",
    // so the loops below need no check of their own.
    auto works = [sample] { return sample->value("works", Json::array()); };
    // A work belongs to the user who asks (anyone's, when the request names nobody).
    auto ownedBy = [](const Json& work, const std::string& asker) {
        // The asker is text and the owner's id a number, so the id is turned into text for the
        // comparison: 12 matches "12".
        return asker.empty() || std::to_string(json::integerValue(work, "activityUserId")) == asker;
    };
    server.respond("POST", "app/action/getMyselfWorks", [works, ownedBy](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        const std::string asker = SampleSchool::askerOf(request);
        Json page = Json::array();
        // The whole list counts as page 1 and later pages are empty, which lets a client that
        // pages on come to an end. "activityId" narrows the list when the body has it; without it
        // the works of all activities are listed.
        if (json::integerValue(body, "page") <= 1)
            for (const auto& work : works())
                if (ownedBy(work, asker)
                    && (!body.contains("activityId") || json::integerValue(work, "activityId") == json::integerValue(body, "activityId")))
                    page.push_back(work);
        return Answer::envelope({ { "result", 0 }, { "resultInfo", page } });
    });
    // Looks a work up by its product id without asking who owns it, so other users' works can be
    // opened too. An unknown id gets result 1 with a message.
    server.respond("POST", "app/action/getProductDetail", [works](const FakeSchoolServer::Request& request) {
        const long long id = json::integerValue(request.json(), "productId");
        for (const auto& work : works())
            if (json::integerValue(work, "activityProductId") == id)
                return Answer::envelope({ { "result", 0 }, { "resultInfo", work } });
        return Answer::envelope({ { "result", 1 }, { "failInfo", "作品不存在" } });
    });
    server.respond("POST", "app/action/productDetailReply", [sample](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        // The comments are an object keyed by product id as text, so productId 12 reads the entry
        // "12". A work without an entry gets an empty list.
        const std::string id = std::to_string(json::integerValue(body, "productId"));
        const Json all = sample->value("comments", Json::object()).value(id, Json::array());
        // "replyCount" is the full number of comments on any page, while "replyArray" is filled on
        // page 1 and empty after it.
        return Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "replyCount", all.size() }, { "replyArray", json::integerValue(body, "currentPage") <= 1 ? all : Json::array() },
                                { "activityEndTime", sample->value("activityEndTime", "") } } } });
    });
    // The messages of the asker's works: one page of comments and one of praises.
    for (const auto& [path, key] : { std::pair { "app/action/myReplyList", "replies" }, std::pair { "app/action/myPraiseList", "praises" } }) {
        // An owned copy of the key for the handler to capture, since the loop's own variables are
        // gone by the time a request arrives.
        const std::string list = key;
        server.respond("POST", path, [sample, works, ownedBy, list](const FakeSchoolServer::Request& request) {
            const std::string asker = SampleSchool::askerOf(request);
            Json messages = Json::array();
            // Messages do not name the owner of the work, so each one is matched to a work by
            // product id and kept when that work belongs to the asker. A message about an unlisted
            // work is left out.
            if (json::integerValue(request.json(), "currentPage") <= 1)
                for (const auto& message : sample->value("messages", Json::object()).value(list, Json::array()))
                    for (const auto& work : works())
                        if (json::integerValue(work, "activityProductId") == json::integerValue(message, "product_id") && ownedBy(work, asker))
                            messages.push_back(message);
            return Answer::envelope({ { "result", 0 }, { "resultInfo", messages } });
        });
    }
    // The works a recommend slot can be bought for: the asker's works of the activity, on page 1.
    server.respond("POST", "app/action/chooseRecommendProduct", [works, ownedBy](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        const std::string asker = SampleSchool::askerOf(request);
        Json page = Json::array();
        if (json::integerValue(body, "currentPage") <= 1)
            for (const auto& work : works())
                if (json::integerValue(work, "activityId") == json::integerValue(body, "activityId") && ownedBy(work, asker))
                    page.push_back(work);
        return Answer::envelope({ { "result", 0 }, { "resultInfo", page } });
    });
    for (const char* path : { "app/action/saveRecommendProduct", "app/action/saveReply", "app/activity/savePraiseOrCollection", "static/addCollContent" })
        server.answer("POST", path, Answer::envelope({ { "result", 0 } }));
    // The address is read once, at installation, and every shared work gets this same page.
    const std::string shareUrl = server.baseUrl() + "share/work.html";
    server.answer("POST", "static/shareProduct", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "htmlUrl", shareUrl } } } }));
}

}
