// Emptying the zone voice cache: the whole "zoneVoice" folder goes, "zoneVoiceTemp" stays, and a
// missing folder is no error.
#include "core/media/AudioUtil.h"

#include "tests/support/TestEnvironment.h"

#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vorlo::test {
namespace {

TEST(AudioUtilTest, ClearingRemovesTheVoiceFolderAndLeavesTheTemporaryOne)
{
    TestEnvironment env;
    auto voice = Sandbox::documents() / "zoneVoice";
    auto temp = Sandbox::documents() / "zoneVoiceTemp";
    // A nested folder with a file in it makes sure the removal is recursive, since a plain remove
    // fails on a folder that is not empty.
    std::filesystem::create_directories(voice / "nested");
    std::filesystem::create_directories(temp);
    // Each stream is a temporary, closed at the end of its statement, so the files are on disk
    // before the clearing starts.
    std::ofstream(voice / "zoneabc.wav") << "voice";
    std::ofstream(voice / "nested" / "zonedef.amr") << "voice";
    std::ofstream(temp / "zoneabc.amr") << "partial";

    AudioUtil::clearZoneVoiceCache();
    EXPECT_FALSE(std::filesystem::exists(voice));
    EXPECT_TRUE(std::filesystem::exists(temp / "zoneabc.amr"));

    // The folder is already gone here, so this second call meets the missing folder.
    AudioUtil::clearZoneVoiceCache();
    EXPECT_FALSE(std::filesystem::exists(voice));
    EXPECT_TRUE(std::filesystem::exists(Sandbox::documents()));
}

}
}
