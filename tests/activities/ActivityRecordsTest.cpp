// The activity record's derived state, the read rule of the work-state cache, and the cache's life
// from its installation to logout.
#include "activities/ActivityCacheInfo.h"
#include "activities/ActivityMode.h"
#include "activities/ActivityWorkInfo.h"
#include "activities/ActivitiesInstall.h"

#include "core/shell/AppSeams.h"

#include "platform/foundation/JsonReaders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorlo {
namespace {

// Feeds hand-built JSON to the record readers and checks what they derive, with no server or
// screen involved. The cache test walks one shared cache through its states in a fixed order: no
// dictionary, a filled one, an emptied one, none again. Cache and seams are process-wide, so the
// destructor resets both; otherwise an entry such as 501isPraise would leak into later tests.
class ActivityRecordsTest : public ::testing::Test {
protected:
    ~ActivityRecordsTest() override
    {
        ActivityCacheInfo::sharedInstance().removeCacheInfo();
        AppSeams::reset();
    }
};

TEST_F(ActivityRecordsTest, AnActivityIsOverByItsTimeLeftAloneAndOnlyRightOneJoins)
{
    struct Case {
        const char* name;
        Json dictionary;
        int isOver;
    };
    // isOver comes out as 1 when leftTime is 0, negative or missing. The server's own isOver is
    // ignored both ways: the first row sends 0 and expects 1, the fourth sends 1 and expects 0.
    const std::vector<Case> cases {
        { "no time left", { { "leftTime", 0 }, { "isOver", 0 } }, 1 },
        { "past its end", { { "leftTime", -5 } }, 1 },
        { "a work given as an activity", { { "activityId", 7 }, { "activityTitle", "春游" }, { "activityType", 2 } }, 1 },
        { "one second left, whatever the server says", { { "leftTime", 1 }, { "isOver", 1 } }, 0 },
        { "time left as a text", { { "leftTime", "3600" } }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActivityMode::initWithDic(c.dictionary).isOver, c.isOver);
    }
    // A right of 2 is refused just like 0, so the rule is a comparison with 1 and not a test for
    // non-zero; the text "1" counts as 1.
    EXPECT_FALSE(ActivityMode::initWithDic({ { "hasRight", 2 } }).mayJoin());
    EXPECT_FALSE(ActivityMode::initWithDic({ { "hasRight", 0 } }).mayJoin());
    EXPECT_TRUE(ActivityMode::initWithDic({ { "hasRight", "1" } }).mayJoin());

    // Values are converted to the type of their field: the text "12" becomes the number 12, the
    // number 5 the text "5", null the number 0. The key activityRescore fills activityRScore.
    ActivityMode mode = ActivityMode::initWithDic({ { "activityId", "12" }, { "activityTitle", "我的家乡" }, { "activityRescore", 30 },
        { "activityPnumber", nullptr }, { "activityResume", 5 } });
    EXPECT_EQ(mode.activityId, 12);
    EXPECT_EQ(mode.activityTitle, "我的家乡");
    EXPECT_EQ(mode.activityRScore, 30);
    EXPECT_EQ(mode.activityPnumber, 0);
    EXPECT_EQ(mode.activityResume, "5");
    // Outside input of another shape never ends the app.
    EXPECT_EQ(ActivityMode::initWithDic(Json::array({ 1, 2 })).activityId, 0);
}

TEST_F(ActivityRecordsTest, TheCacheIsReadFirstOnceInstalledAndIsEmptyAfterLogout)
{
    auto& cache = ActivityCacheInfo::sharedInstance();
    const Json work = { { "activityProductId", 501 }, { "isPraise", 1 }, { "activityPraiseNum", "8" }, { "isCollection", 0 } };

    // Before the activity centre installed a dictionary, stores are dropped and the record counts.
    cache.store("501isPraise", 0);
    EXPECT_EQ(cache.cacheInfo(), nullptr);
    // In these flags 0 means done. Had the store above been kept, its 0 would make this true; the
    // record's 1 makes it false.
    EXPECT_FALSE(ActivityWorkInfo::isDone(work, ActivityWorkInfo::isPraiseKey));
    EXPECT_EQ(json::integerValue(ActivityWorkInfo::state(work, ActivityWorkInfo::praiseNumKey)), 8);

    cache.setCacheInfo(Json::object());
    cache.store(ActivityWorkInfo::cacheKey(work, ActivityWorkInfo::isPraiseKey), 0);
    cache.store(ActivityWorkInfo::cacheKey(work, ActivityWorkInfo::praiseNumKey), 9);
    EXPECT_TRUE(ActivityWorkInfo::isDone(work, ActivityWorkInfo::isPraiseKey));
    EXPECT_EQ(json::integerValue(ActivityWorkInfo::state(work, ActivityWorkInfo::praiseNumKey)), 9);
    // No entry: the record's own key, where a missing flag reads 0 (done).
    EXPECT_TRUE(ActivityWorkInfo::isDone(work, ActivityWorkInfo::isCollectionKey));
    EXPECT_TRUE(ActivityWorkInfo::isDone(Json { { "activityProductId", 9 } }, ActivityWorkInfo::isPraiseKey));
    // A work id given as a text forms the same key.
    EXPECT_TRUE(ActivityWorkInfo::isDone(Json { { "activityProductId", "501" }, { "isPraise", 1 } }, ActivityWorkInfo::isPraiseKey));

    installActivitiesFeature(AppSeams::shared());
    // The seam leaves a dictionary in place but empty: the cached 0 is gone, so the record's
    // isPraise of 1 counts again.
    AppSeams::shared().clearActivityCache();
    ASSERT_NE(cache.cacheInfo(), nullptr);
    EXPECT_TRUE(cache.cacheInfo()->empty());
    EXPECT_FALSE(ActivityWorkInfo::isDone(work, ActivityWorkInfo::isPraiseKey));
    // Clearing without a dictionary does nothing.
    cache.removeCacheInfo();
    cache.clearCacheInfo();
    EXPECT_EQ(cache.cacheInfo(), nullptr);
}

TEST_F(ActivityRecordsTest, PicturePathsAreTheArrayOrTheSinglePicture)
{
    // The number 7 is taken over as text, the object is dropped, and the order stays.
    EXPECT_EQ(ActivityWorkInfo::picturePaths({ { "imageUrlArray", Json::array({ "a.jpg", 7, Json::object() }) } }),
        (std::vector<std::string> { "a.jpg", "7" }));
    // An empty array falls back to the single picture.
    EXPECT_EQ(ActivityWorkInfo::picturePaths({ { "imageUrlArray", Json::array() }, { "activityProductUrl", "b.jpg" } }),
        (std::vector<std::string> { "b.jpg" }));
    EXPECT_TRUE(ActivityWorkInfo::picturePaths({ { "activityProductUrl", "" } }).empty());
    // A text where the array belongs is not taken as a path.
    EXPECT_TRUE(ActivityWorkInfo::picturePaths({ { "imageUrlArray", "a.jpg" } }).empty());
}

}
}
