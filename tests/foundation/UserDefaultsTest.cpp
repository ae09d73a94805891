#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace vorlo;

TEST(UserDefaults, AbsentKeyIsDistinctFromZero)
{
    test::TestEnvironment env;
    auto& defaults = UserDefaults::standard();
    defaults.setInteger(0, "stored");
    EXPECT_TRUE(defaults.objectForKey("stored"));
    EXPECT_FALSE(defaults.objectForKey("absent"));
    EXPECT_EQ(defaults.integerForKey("stored"), 0);
    EXPECT_EQ(defaults.integerForKey("absent"), 0);
    EXPECT_FALSE(defaults.stringForKey("absent"));
    EXPECT_EQ(defaults.stringForKey("stored"), "0");
}

TEST(UserDefaults, EveryKindSurvivesAReload)
{
    test::TestEnvironment env;
    {
        auto& defaults = UserDefaults::standard();
        defaults.setBool(false, "NeedAutoLogin");
        defaults.setInteger(0, "zero");
        defaults.setInteger(-17, "count");
        defaults.setDouble(2.5, "ratio");
        defaults.setString("cid-123", "clientId");
        defaults.setData({ 0, 1, 255 }, "blob");
        defaults.setObject(Json::array({ 1, "a" }), "list");
        defaults.setObject(Json { { "albumId", 9 } }, "albumInfo");
        defaults.setObject(PropertyList::date(1700000000), "when");
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults::resetStandard();
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.objectForKey("NeedAutoLogin"), Json(false));
    EXPECT_FALSE(defaults.boolForKey("NeedAutoLogin"));
    EXPECT_EQ(defaults.objectForKey("zero"), Json(0));
    EXPECT_FALSE(defaults.objectForKey("never-set"));
    EXPECT_EQ(defaults.integerForKey("count"), -17);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("ratio"), 2.5);
    EXPECT_EQ(defaults.stringForKey("clientId"), "cid-123");
    EXPECT_EQ(defaults.dataForKey("blob"), (UserDefaults::Data { 0, 1, 255 }));
    EXPECT_EQ(defaults.arrayForKey("list"), Json::array({ 1, "a" }));
    EXPECT_EQ(defaults.dictionaryForKey("albumInfo"), (Json { { "albumId", 9 } }));
    EXPECT_FALSE(defaults.dictionaryForKey("when"));
    EXPECT_EQ(defaults.objectForKey("when"), PropertyList::date(1700000000));
    EXPECT_FALSE(defaults.arrayForKey("albumInfo"));
    EXPECT_FALSE(defaults.dataForKey("clientId"));
}

TEST(UserDefaults, RemoveAndNullRemoveTheKeyAcrossAReload)
{
    test::TestEnvironment env;
    auto& defaults = UserDefaults::standard();
    defaults.setString("x", "clientId");
    defaults.setInteger(3, "n");
    ASSERT_TRUE(defaults.synchronize());
    defaults.removeObjectForKey("clientId");
    defaults.setObject(nullptr, "n");
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults::resetStandard();
    EXPECT_FALSE(UserDefaults::standard().objectForKey("clientId"));
    EXPECT_FALSE(UserDefaults::standard().objectForKey("n"));
}

TEST(UserDefaults, ValueHoldingANullIsRefusedAndTheRestStillSaves)
{
    test::TestEnvironment env;
    auto& defaults = UserDefaults::standard();
    defaults.setObject(Json { { "a", nullptr } }, "bad");
    defaults.setInteger(5, "good");
    EXPECT_FALSE(defaults.objectForKey("bad"));
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().integerForKey("good"), 5);
}

TEST(UserDefaults, TextsReadWithNumberParsing)
{
    test::TestEnvironment env;
    auto& defaults = UserDefaults::standard();
    defaults.setString("12abc", "t");
    defaults.setString("YES", "b");
    EXPECT_EQ(defaults.integerForKey("t"), 12);
    EXPECT_TRUE(defaults.boolForKey("b"));
}

TEST(UserDefaults, FileIsAPropertyListInPreferences)
{
    test::TestEnvironment env;
    UserDefaults::standard().setInteger(7, "n");
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_EQ(UserDefaults::standardPath(), Sandbox::library() / "Preferences" / "vorlo.plist");
    EXPECT_EQ(PropertyList::read(UserDefaults::standardPath()), (Json { { "n", 7 } }));
}

TEST(UserDefaults, CorruptFileStartsEmptyAndIsReplaced)
{
    test::TestEnvironment env;
    ASSERT_TRUE(Sandbox::writeFile(UserDefaults::standardPath(), "<plist><dict><key>cut"));
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.objectForKey("cut"));
    defaults.setInteger(1, "n");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(PropertyList::read(UserDefaults::standardPath()), (Json { { "n", 1 } }));
}

TEST(UserDefaults, DestructionWritesUnsavedValues)
{
    test::TestEnvironment env;
    auto path = env.root() / "own.plist";
    {
        UserDefaults defaults(path);
        defaults.setString("v", "k");
    }
    EXPECT_EQ(UserDefaults(path).stringForKey("k"), "v");
}

TEST(UserDefaults, FailedWriteIsReportedAndValuesStay)
{
    test::TestEnvironment env;
    std::ofstream(env.root() / "not-a-folder") << "file";
    UserDefaults defaults(env.root() / "not-a-folder" / "defaults.plist");
    defaults.setInteger(4, "n");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.integerForKey("n"), 4);
}
