// The score mall's ranking row as the home page fills it, and the own-score request.
#include "tests/home/HomeSectionFixture.h"

#include "mall/RankService.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/UITool.h"
#include "widgets/cells/RankingCell.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"

using namespace vorlo;

namespace {

// Keeps each answer with its tag in order of arrival, so a test can wait for a count and then
// check the answers by position.
struct Recorder : BaseServiceDelegate {
    void dataComplete(const Json& result, int tag) override { answers.push_back({ result, tag }); }
    std::vector<std::pair<Json, int>> answers;
};

class RankingRow : public test::HomeSectionFixture { };

// Gives "-" for a hidden medal and the resource name otherwise. The image is dereferenced only
// when the view is visible, so a visible medal view must have an image set.
std::string medal(const RankingCell& cell) { return cell.headImg->isHidden() ? std::string("-") : ImageResources::nameOf(*cell.headImg->image()); }

}

TEST_F(RankingRow, ScoreRowsWriteThePlaceUpTo999AndGrowthRowsTheLevel)
{
    struct Case {
        long index;
        long contentType;
        Json entry;
        std::string rank;
        std::string amount;
        std::string medal;
    };
    // The medal follows the row index, not the place: index 0 with currentRank 5 still gets
    // "rank-01", and index 3 gets none. For content type 0 the place is written out up to 999,
    // turns into "999+" from 1000, and may arrive as a string such as "12345". Types 1 and 2 show
    // growValue and the level, so the scoreNum of 1 beside growValue 1620 must not appear, and a
    // missing level reads as LV0.
    const Case cases[] = {
        { 0, 0, { { "currentRank", 1 }, { "scoreNum", 5280 }, { "level", 6 } }, "第1名", "5280", "rank-01" },
        { 1, 0, { { "currentRank", 999 }, { "scoreNum", 12 } }, "第999名", "12", "rank-02" },
        { 2, 0, { { "currentRank", 1000 }, { "scoreNum", 7 } }, "999+", "7", "rank-03" },
        { 3, 0, { { "currentRank", "12345" }, { "scoreNum", 7 } }, "999+", "7", "-" },
        { 0, 1, { { "currentRank", 5 }, { "growValue", 1620 }, { "scoreNum", 1 }, { "level", 7 } }, "LV7", "1620", "rank-01" },
        { 5, 2, { { "growValue", 3 } }, "LV0", "3", "-" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank + " row " + std::to_string(c.index));
        auto cell = RankingCell::fromNib();
        ASSERT_TRUE(cell);
        cell->setData(c.entry, c.index, c.contentType);
        EXPECT_EQ(cell->rank->text(), c.rank);
        EXPECT_EQ(cell->amount->text(), c.amount);
        EXPECT_EQ(medal(*cell), c.medal);
        EXPECT_TRUE(cell->upIcon->isHidden());
        EXPECT_DOUBLE_EQ(cell->logo->layer()->borderWidth(), 2);
        // The expected colour goes through the same reader as the record, so entries without a
        // level are held to the colour of whatever that reader gives for a missing key.
        EXPECT_EQ(cell->logo->layer()->borderColor(), UITool::colorByLevel(json::integerValue(c.entry, "level")));
        // The cell exposes its back view through a weak pointer, so it has to be locked, and
        // checked, before its layer can be read.
        auto back = cell->backView.lock();
        ASSERT_TRUE(back);
        // The gradient must be the lowest sublayer, as anything inserted beneath it would make
        // this cast fail.
        auto gradient = std::dynamic_pointer_cast<GradientLayer>(back->layer()->sublayers().at(0));
        ASSERT_TRUE(gradient);
        auto [from, to] = RankingCell::gradientColors(c.index);
        EXPECT_EQ(gradient->colors(), (std::vector<Color> { from, to }));
        // Start x 0 and end x 1 make the colours run across the full width from left to right.
        EXPECT_DOUBLE_EQ(gradient->startPoint().x, 0);
        EXPECT_DOUBLE_EQ(gradient->endPoint().x, 1);
    }
    // The colours depend on the index alone: rows 0 and 4 start differently, while rows 3 and 9
    // share one pair.
    EXPECT_NE(RankingCell::gradientColors(0).first, RankingCell::gradientColors(4).first);
    EXPECT_EQ(RankingCell::gradientColors(3), RankingCell::gradientColors(9));
}

TEST_F(RankingRow, AnythingButADictionaryLeavesTheRowAsItWas)
{
    auto cell = RankingCell::fromNib();
    cell->setData({ { "currentRank", 2 }, { "scoreNum", 40 }, { "nickname", "朵朵妈妈" } }, 1, 0);
    // Null, an array, a string and a number each come with another index and content type than the
    // first fill. A row that was written in spite of the wrong kind of value would therefore lose
    // its "第2名".
    for (const Json& other : { Json(), Json::array({ 1, 2 }), Json("text"), Json(5) }) {
        cell->setData(other, 0, 1);
        EXPECT_EQ(cell->rank->text(), "第2名");
        EXPECT_EQ(cell->name->text(), "朵朵妈妈");
    }
}

TEST_F(RankingRow, UserRankGetsTheCurrentScoreWithTag3033)
{
    m_server.answer("GET", "member.do?currentScore",
        test::FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "scoreNum", 88 }, { "currentRank", 7 } } } }));
    auto recorder = std::make_shared<Recorder>();
    auto service = std::make_shared<RankService>(recorder);
    service->userRank("d1g35t", "2001", "0", "101");
    // The answer arrives asynchronously, so the environment has to be run until it is there; the
    // assertion also keeps the index below from reaching into an empty vector.
    ASSERT_TRUE(env.runUntil([&] { return !recorder->answers.empty(); }));
    EXPECT_EQ(recorder->answers[0].second, 3033);
    EXPECT_EQ(recorder->answers[0].first["resultInfo"]["currentRank"], 7);
    const auto requests = m_server.requestsTo("GET", "member.do?currentScore");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/member.do");
    // Pins the order of the parameters as well as their values: the bare currentScore key comes
    // first, then the four arguments in the order userRank takes them.
    EXPECT_EQ(requests[0].query, "currentScore&imei=d1g35t&userId=2001&userType=0&schoolId=101");

    // Values that a query would break apart travel encoded and read back whole.
    service->userRank("d 1&g", "20=01", "0#", "一园");
    ASSERT_TRUE(env.runUntil([&] { return recorder->answers.size() == 2; }));
    // The server's log still holds the first request, so the encoded one is at position 1. Sent
    // raw, the "&" would end imei after "d 1", and the "#" would cut off everything behind
    // userType as a fragment.
    const auto encoded = m_server.requestsTo("GET", "member.do?currentScore").at(1);
    const std::pair<const char*, const char*> values[] = { { "imei", "d 1&g" }, { "userId", "20=01" }, { "userType", "0#" }, { "schoolId", "一园" } };
    for (const auto& [key, value] : values)
        EXPECT_EQ(encoded.queryValue(key), value) << key;
}

TEST_F(RankingRow, ListRowsNameTheRankedPersonByTheSignedInUsersType)
{
    // The user type and the virtual flag describe the person looking at the list, while the entry
    // describes the person ranked in it.
    struct Case {
        const char* what;
        int userType;
        bool virtualAccount;
        Json entry;
        std::string name;
    };
    // For type 0 the name is built from babyName and relation: 1 gives 妈妈, 2 gives 爸爸, and the
    // unknown 9 falls back to 家长. A virtual account prefers nickName, but an empty one falls
    // through to the relation, and a null babyName gives an empty text rather than a suffix
    // standing alone.
    const Case cases[] = {
        { "a teacher sees the name", 1, false, { { "name", "刘老师" }, { "babyName", "乐乐" }, { "relation", 1 } }, "刘老师" },
        { "a parent sees the relation", 0, false, { { "babyName", "乐乐" }, { "relation", 2 }, { "nickName", "乐乐爸" } }, "乐乐的爸爸" },
        { "an unknown relation", 0, false, { { "babyName", "乐乐" }, { "relation", 9 } }, "乐乐的家长" },
        { "a virtual school account sees the nickname", 0, true, { { "babyName", "乐乐" }, { "relation", 2 }, { "nickName", "乐乐爸" } }, "乐乐爸" },
        { "without a nickname the relation", 0, true, { { "babyName", "乐乐" }, { "relation", 1 }, { "nickName", "" } }, "乐乐的妈妈" },
        { "without nickname and child nothing", 0, true, { { "babyName", nullptr }, { "relation", 1 } }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is not an argument of setListData but shared state, so it has to be set before
        // the row is filled.
        UserInfo::sharedUserInfo()->isVirtualSchoolAccount = c.virtualAccount;
        auto cell = RankingCell::fromNib();
        cell->setListData(c.entry, 5, c.userType);
        EXPECT_EQ(cell->name->text(), c.name);
    }
    // The shared user info outlives the test, so the flag is put back. The checks in the loop are
    // EXPECTs, which do not return early and skip this.
    UserInfo::sharedUserInfo()->isVirtualSchoolAccount = false;
}

TEST_F(RankingRow, AReusedListRowShowsMedalColourAndTrendOfItsOwnRecordOnly)
{
    struct Case {
        long index;
        Json entry;
        bool growth;
        std::string rank;
        std::string amount;
        std::string medal;
        Color rankColour;
        std::string trend;
        Color border;
    };
    // In a list the place is the index plus one, so index 12 reads "第13名". A negative rankStatus
    // shows the up arrow, a positive one the down arrow, and 0 hides it.
    const Case cases[] = {
        { 0, { { "scoreNum", 900 }, { "rankStatus", -3 }, { "level", 9 } }, false, "第1名", "900", "rank-01", Color::rgb(245, 6, 3), "rank-up.jpg",
            UITool::colorByLevel(9) },
        { 1, { { "scoreNum", 800 }, { "rankStatus", 0 }, { "level", 5 } }, false, "第2名", "800", "rank-02", Color::rgb(236, 89, 20), "-",
            UITool::colorByLevel(5) },
        { 2, { { "growValue", 70 }, { "scoreNum", 1 }, { "rankStatus", 2 } }, true, "第3名", "70", "rank-03", Color::rgb(212, 146, 6), "rank-down.jpg",
            UITool::colorByLevel(0) },
        // A cached growth record carries its value under "scoreNum" and no level.
        { 3, { { "scoreNum", 66 }, { "rankStatus", 0 } }, true, "第4名", "66", "-", RankingCell::normalRankColor(), "-", UITool::colorByLevel(0) },
        { 12, { { "scoreNum", 5 }, { "rankStatus", 1 } }, false, "第13名", "5", "-", RankingCell::normalRankColor(), "rank-down.jpg",
            UITool::colorByLevel(0) },
    };
    // One cell for every row, as a scrolled table reuses it, in both directions.
    auto cell = RankingCell::fromNib();
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            // The second pass mirrors the first, so i = 0 picks the last case. Going forward,
            // index 3 must clear the medal and arrow left by index 2; going back, index 2 must
            // bring both out again.
            const Case& c = cases[pass == 0 ? i : std::size(cases) - 1 - i];
            SCOPED_TRACE(c.rank);
            cell->setListData(c.entry, c.index, 0, c.growth);
            EXPECT_EQ(cell->rank->text(), c.rank);
            EXPECT_EQ(cell->amount->text(), c.amount);
            EXPECT_EQ(medal(*cell), c.medal);
            EXPECT_EQ(cell->rank->textColor(), c.rankColour);
            EXPECT_EQ(cell->upIcon->isHidden() ? std::string("-") : ImageResources::nameOf(*cell->upIcon->image()), c.trend);
            EXPECT_EQ(cell->logo->layer()->borderColor(), c.border);
        }
    }
}
