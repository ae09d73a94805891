#include "widgets/AuthorizationUtil.h"

#include "widgets/MediaAuthorization.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vorlo;

namespace {

struct ScriptedAuthorization : MediaAuthorization {
    AuthorizationStatus library { AuthorizationStatus::NotDetermined };
    AuthorizationStatus camera { AuthorizationStatus::NotDetermined };
    bool offersRequest { true };
    std::optional<bool> immediateAnswer; // none: the user is being asked
    std::function<void(bool)> pendingAnswer;

    AuthorizationStatus photoLibraryStatus() const override { return library; }
    AuthorizationStatus cameraStatus() const override { return camera; }
    bool offersRecordPermissionRequest() const override { return offersRequest; }
    void requestRecordPermission(std::function<void(bool)> answer) override
    {
        if (immediateAnswer)
            answer(*immediateAnswer);
        else
            pendingAnswer = std::move(answer);
    }
};

class AuthorizationUtilTest : public ::testing::Test {
protected:
    void SetUp() override { MediaAuthorization::setCurrent(source); }
    void TearDown() override { MediaAuthorization::setCurrent(nullptr); }

    std::shared_ptr<ScriptedAuthorization> source = std::make_shared<ScriptedAuthorization>();
};

}

TEST_F(AuthorizationUtilTest, LibraryAndCameraSayNoOnlyWhenRefused)
{
    struct Case { AuthorizationStatus status; bool allowed; };
    const Case cases[] = {
        { AuthorizationStatus::NotDetermined, true },
        { AuthorizationStatus::Authorized, true },
        { AuthorizationStatus::Restricted, false },
        { AuthorizationStatus::Denied, false },
    };
    for (const Case& c : cases) {
        source->library = c.status;
        source->camera = AuthorizationStatus::Authorized;
        EXPECT_EQ(AuthorizationUtil::albumAuthorizated(), c.allowed);
        EXPECT_TRUE(AuthorizationUtil::cameraAuthorizated());
        source->camera = c.status;
        source->library = AuthorizationStatus::Authorized;
        EXPECT_EQ(AuthorizationUtil::cameraAuthorizated(), c.allowed);
    }
}

TEST_F(AuthorizationUtilTest, MicrophoneAnswerKnownAtOnce)
{
    source->immediateAnswer = false;
    EXPECT_FALSE(AuthorizationUtil::audioAuthorizated());
    source->immediateAnswer = true;
    EXPECT_TRUE(AuthorizationUtil::audioAuthorizated());
}

TEST_F(AuthorizationUtilTest, MicrophoneFirstQuestionIsYesWhateverTheUserSays)
{
    EXPECT_TRUE(AuthorizationUtil::audioAuthorizated());
    ASSERT_TRUE(source->pendingAnswer);
    source->pendingAnswer(false); // after the call returned: must not touch freed memory
    source->pendingAnswer = nullptr;
}

TEST_F(AuthorizationUtilTest, MicrophoneWithoutARequestIsYes)
{
    source->offersRequest = false;
    source->immediateAnswer = false;
    EXPECT_TRUE(AuthorizationUtil::audioAuthorizated());
}

TEST(AuthorizationDefault, FreshInstallAllowsEverything)
{
    MediaAuthorization::setCurrent(nullptr);
    EXPECT_TRUE(AuthorizationUtil::albumAuthorizated());
    EXPECT_TRUE(AuthorizationUtil::cameraAuthorizated());
    EXPECT_TRUE(AuthorizationUtil::audioAuthorizated());
}
