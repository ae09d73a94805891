/*
 * Tests that the yes/no answers of AuthorizationUtil follow the status MediaAuthorization holds
 * for the photo library, the camera and the microphone. That status is static state shared by the
 * whole process, so the fixture resets it on both sides of a test. A settled status is read
 * straight back, while an undecided microphone answers yes first and takes in the user's reply
 * once the environment runs.
 */
#include "widgets/screens/AuthorizationUtil.h"

#include "platform/media/MediaAuthorization.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

class AuthorizationUtilTest : public ::testing::Test {
protected:
    void SetUp() override { MediaAuthorization::reset(); }
    void TearDown() override { MediaAuthorization::reset(); }

    // A fixture member, so it is built before SetUp and outlives TearDown; both resets run inside
    // a live environment.
    test::TestEnvironment env;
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
        MediaAuthorization::setStatus(MediaAccess::PhotoLibrary, c.status);
        // The other access stays Authorized, so mixing the two up shows: with the library Denied,
        // the album must say no and the camera yes.
        MediaAuthorization::setStatus(MediaAccess::Camera, AuthorizationStatus::Authorized);
        EXPECT_EQ(AuthorizationUtil::albumAuthorizated(), c.allowed);
        EXPECT_TRUE(AuthorizationUtil::cameraAuthorizated());
        MediaAuthorization::setStatus(MediaAccess::Camera, c.status);
        MediaAuthorization::setStatus(MediaAccess::PhotoLibrary, AuthorizationStatus::Authorized);
        EXPECT_EQ(AuthorizationUtil::cameraAuthorizated(), c.allowed);
    }
}

TEST_F(AuthorizationUtilTest, MicrophoneAnswerKnownAtOnce)
{
    MediaAuthorization::setStatus(MediaAccess::Microphone, AuthorizationStatus::Denied);
    EXPECT_FALSE(AuthorizationUtil::audioAuthorizated());
    MediaAuthorization::setStatus(MediaAccess::Microphone, AuthorizationStatus::Authorized);
    EXPECT_TRUE(AuthorizationUtil::audioAuthorizated());
}

TEST_F(AuthorizationUtilTest, MicrophoneFirstQuestionIsYesWhateverTheUserSays)
{
    MediaAuthorization::setAnswer(MediaAccess::Microphone, false);
    EXPECT_TRUE(AuthorizationUtil::audioAuthorizated());
    // The refusal arrives after the call returned; it must not touch freed memory, and it sticks.
    env.runUntilIdle();
    EXPECT_EQ(MediaAuthorization::status(MediaAccess::Microphone), AuthorizationStatus::Denied);
    // The second question finds the status settled as Denied, so the same call that said yes now
    // says no.
    EXPECT_FALSE(AuthorizationUtil::audioAuthorizated());
}

TEST_F(AuthorizationUtilTest, FreshInstallAllowsEverything)
{
    EXPECT_TRUE(AuthorizationUtil::albumAuthorizated());
    EXPECT_TRUE(AuthorizationUtil::cameraAuthorizated());
    EXPECT_TRUE(AuthorizationUtil::audioAuthorizated());
}
