// The new-activity check as the server receives it.
#include "activities/ActivityService.h"

#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Settings.h"
#include "tests/core/RequestFixture.h"

#include <cstdlib>

namespace vorlo::test {
namespace {

// Sends the check twice for one logged-in user, without and with a time, and reads both requests
// back from the server. The destructor clears the user because it is shared by the whole process.
class ActivityServiceTest : public RequestFixture {
protected:
    ~ActivityServiceTest() override { UserInfo::clearUserInfo(); }
};

TEST_F(ActivityServiceTest, TheCheckSendsTheSessionAndTheTimeEvenWhenThereIsNone)
{
    ::setenv("VORLO_BASE_URL", m_server.baseUrl().c_str(), 1);
    Settings::reload();
    auto user = UserInfo::sharedUserInfo();
    user->account = "parent1";
    user->userId = 11;
    user->userType = 0;
    user->schoolId = 9;
    m_server.answer("POST", "app/activity/newActivityInfo", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    auto service = std::make_shared<ActivityService>(m_delegate);
    for (std::optional<std::string> time : { std::optional<std::string>(), std::optional<std::string>("2026-01-01 08:00:00") }) {
        service->getNewActivity(time);
        // Events add up over the loop: one after the first call, two after the second.
        ASSERT_TRUE(waitForEvents(time ? 2 : 1));
    }
    EXPECT_EQ(m_delegate->events.at(0).tag, 4207);
    auto sent = m_server.requestsTo("POST", "app/activity/newActivityInfo");
    ASSERT_EQ(sent.size(), 2u);
    // Without a time the key still goes out, as "time=". The same text is expected as body and as
    // query.
    EXPECT_EQ(sent[0].body, "account=parent1&imei=" + MD5::md5(DeviceIdTool::UDID16()) + "&schoolId=9&time=&userId=11&userType=0");
    EXPECT_EQ(sent[0].query, sent[0].body);
    EXPECT_EQ(sent[1].queryValue("time"), "2026-01-01 08:00:00");
    ::unsetenv("VORLO_BASE_URL");
    // Read again so that later tests do not keep this server's address.
    Settings::reload();
}

}
}
