// The has-new-task request as the server receives it, and its answer as the delegate gets it.
#include "core/requests/MyTaskService.h"

#include "platform/foundation/Settings.h"
#include "tests/core/RequestFixture.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace vorlo::test {

namespace {

class MyTaskServiceTest : public RequestFixture {
protected:
    void SetUp() override
    {
        RequestFixture::SetUp();
        // The binary's shared server may have set the base address first; it is put back after.
        if (const char* before = std::getenv("VORLO_BASE_URL"))
            m_baseBefore = before;
        ::setenv("VORLO_BASE_URL", m_server.baseUrl().c_str(), 1);
        Settings::reload();
    }
    void TearDown() override
    {
        if (m_baseBefore)
            ::setenv("VORLO_BASE_URL", m_baseBefore->c_str(), 1);
        else
            ::unsetenv("VORLO_BASE_URL");
        Settings::reload();
        RequestFixture::TearDown();
    }

    std::optional<std::string> m_baseBefore;
};

TEST_F(MyTaskServiceTest, TheFourParametersGoInTheQueryAndTheBodyUnderItsTag)
{
    m_server.answer("POST", "app/scoreShop/hasNewTask", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", 3 } }));
    auto service = std::make_shared<MyTaskService>(m_delegate);
    service->hasNewTask("d1g3st", "parent 1&2", 11, 0);
    ASSERT_TRUE(waitForEvents(1));
    auto sent = m_server.requestsTo("POST", "app/scoreShop/hasNewTask");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "account=parent%201%262&imei=d1g3st&userId=11&userType=0");
    EXPECT_EQ(sent[0].query, sent[0].body);
    const auto& event = m_delegate->events.at(0);
    EXPECT_TRUE(event.complete);
    EXPECT_EQ(event.tag, 4029);
    EXPECT_EQ(event.value["resultInfo"], 3);
}

}
}
