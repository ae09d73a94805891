// The road of record changes: a change told once on a send's success reaches every hearer of its
// kind, none of another kind, none after its token has gone, and nothing on a refusal or failure.
#include "core/network/RecordChanges.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vorlo::test {
namespace {

using Change = RecordChanges::Change;
using What = RecordChanges::What;

// Keeps the order of telling and any repeats, so one comparison with a literal list checks
// content, count and order together.
std::vector<std::string> idsOf(const std::vector<Change>& changes)
{
    std::vector<std::string> ids;
    for (const auto& change : changes)
        ids.push_back(change.id);
    return ids;
}

TEST(RecordChangesTest, ASuccessIsToldToEveryHearerOfItsKindUntilItsTokenGoes)
{
    RecordChanges road;
    std::vector<Change> list, detail, orders;
    // The token is what keeps a hearer on the road, so it is held in a named variable; a token
    // dropped at once would end the hearing before the first change is told.
    auto listToken = road.hear(RecordChanges::kNotice, [&](const Change& change) { list.push_back(change); });
    auto detailToken = road.hear(RecordChanges::kNotice, [&](const Change& change) { detail.push_back(change); });
    auto orderToken = road.hear(RecordChanges::kOrder, [&](const Change& change) { orders.push_back(change); });

    road.tell({ RecordChanges::kNotice, Json(11), What::Deleted });
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, "11");
    EXPECT_EQ(list[0].what, What::Deleted);
    EXPECT_EQ(detail.size(), 1u);
    EXPECT_TRUE(orders.empty()) << "another kind hears nothing";

    detailToken.reset();
    road.tell({ RecordChanges::kNotice, Json("12"), What::Deleted });
    EXPECT_EQ(idsOf(list), (std::vector<std::string> { "11", "12" })) << "a number and its text name one record";
    EXPECT_EQ(detail.size(), 1u) << "a screen that let its token go hears no more";

    // The fourth member carries the fields that changed, and a hearer gets them as they were told.
    // The notices above leave it out.
    road.tell({ RecordChanges::kOrder, Json(91001), What::Cancelled, { { "status", "已关闭" } } });
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].what, What::Cancelled);
    // The parentheses around the Json are needed because the preprocessor does not see braces as
    // grouping, so the comma inside them would otherwise split the macro's arguments.
    EXPECT_EQ(orders[0].values, (Json { { "status", "已关闭" } }));
}

TEST(RecordChangesTest, ASendTellsItsChangesOnlyWhenTheServerDidThem)
{
    std::vector<Change> heard;
    // toldOnSuccess is given no road, so the hearer has to sit on the shared one. The token is
    // declared after the list its lambda writes to, so it is destroyed first and the hearer cannot
    // outlive the list.
    auto token = RecordChanges::shared().hear(RecordChanges::kPhoto, [&](const Change& change) { heard.push_back(change); });
    // eachOf turns the comma-separated ids into one change per id, all with the same values:
    // "9,,4" gives 9 and 4, both with albumId 301. Nothing is told until the returned function is
    // called with an answer.
    const auto told = RecordChanges::toldOnSuccess(RecordChanges::eachOf(RecordChanges::kPhoto, "9,,4", What::Deleted, { { "albumId", 301 } }));

    const Json refused = { { "result", 1 }, { "failInfo", "已删除" } };
    const Json noResult = { { "resultInfo", nullptr } };
    // The answer comes as a pointer so that a send that got none can be told apart from one with
    // an odd body: null is the failure.
    told(nullptr);
    told(&refused);
    told(&noResult);
    EXPECT_TRUE(heard.empty()) << "a failure, a refusal or an answer without a result changed nothing";

    const Json done = { { "result", 0 } };
    told(&done);
    EXPECT_EQ(idsOf(heard), (std::vector<std::string> { "9", "4" })) << "each photo of the delete, an empty place skipped";
    EXPECT_EQ(heard[1].values, (Json { { "albumId", 301 } }));
}

TEST(RecordChangesTest, AListThatAppearsLaterHearsWhatWasToldUntilTheRoadForgets)
{
    RecordChanges road;
    // Nobody hears these five tellings as they are made; they are there to be remembered for the
    // replays below.
    road.tell({ RecordChanges::kNotice, Json(11), What::Deleted });
    road.tell({ RecordChanges::kGift, Json("801#3"), What::Counted, { { "pnum", 5 } } });
    road.tell({ RecordChanges::kNotice, Json(12), What::Deleted });
    road.tell({ RecordChanges::kGift, Json("801#3"), What::Counted, { { "pnum", 6 } } });
    // The text "11" names the same record as the number 11 above, so this telling replaces the
    // first one and moves the record behind 12.
    road.tell({ RecordChanges::kNotice, Json("11"), What::Deleted });

    std::vector<Change> notices, gifts;
    // A replay hands over what is remembered of one kind during the call itself and returns no
    // token, so the lists can be checked straight after.
    road.replay(RecordChanges::kNotice, [&](const Change& change) { notices.push_back(change); });
    road.replay(RecordChanges::kGift, [&](const Change& change) { gifts.push_back(change); });
    EXPECT_EQ(idsOf(notices), (std::vector<std::string> { "12", "11" })) << "each record once, at its last telling";
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0].values, (Json { { "pnum", 6 } })) << "the count as it was last told";

    road.forget();
    std::vector<Change> after;
    road.replay(RecordChanges::kNotice, [&](const Change& change) { after.push_back(change); });
    EXPECT_TRUE(after.empty()) << "a sign-out forgets what the last person's sends changed";

    // The bound is inclusive, so one more photo is told than the road remembers: ids 0 to
    // kRemembered. The forget above emptied the road, so just these count toward the limit, and id
    // 0 is the one dropped.
    for (int id = 0; id <= static_cast<int>(RecordChanges::kRemembered); ++id)
        road.tell({ RecordChanges::kPhoto, Json(id), What::Deleted });
    std::vector<Change> photos;
    road.replay(RecordChanges::kPhoto, [&](const Change& change) { photos.push_back(change); });
    ASSERT_EQ(photos.size(), RecordChanges::kRemembered);
    EXPECT_EQ(photos.front().id, "1") << "the oldest goes first";
}

}
}
