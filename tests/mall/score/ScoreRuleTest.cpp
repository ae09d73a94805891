// The score rules: the shipped lists by user type, no list, and a list with a fourth section.
#include "tests/mall/score/ScoreScreenFixture.h"

#include "mall/rules/ScoreRuleCell.h"
#include "mall/rules/ScoreRuleViewController.h"

#include "widgets/PlistInfoManager.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Label.h"

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Opens the rule screen for different users and compares what its table shows with the list it was
// given. The first test gets the screen from the app's screen factory after setting the user type,
// so the choice of list is tested too; the second passes its own list, or none, to the
// constructor. Both read the table through heading() and row(), which lay out the window first.
// The user record is shared, so the type has to be set before the screen is made.
class ScoreRuleTest : public ScoreScreenFixture {
protected:
    std::string heading(ScoreRuleViewController& screen, int section)
    {
        window->layoutIfNeeded();
        auto header = std::dynamic_pointer_cast<Label>(screen.ruleTable()->headerViewForSection(section));
        // A dash stands for a missing header or one that is not a Label.
        return header ? header->text() : std::string("-");
    }
    std::shared_ptr<ScoreRuleCell> row(ScoreRuleViewController& screen, int section, int index)
    {
        window->layoutIfNeeded();
        // Moves without animation and lays out again, so the cell is looked up once the table has
        // reached the row.
        screen.ruleTable()->scrollToRowAtIndexPath(IndexPath::forRow(index, section), TableViewScrollPosition::Middle, false);
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<ScoreRuleCell>(screen.ruleTable()->cellForRowAtIndexPath(IndexPath::forRow(index, section)));
    }
};

}

TEST_F(ScoreRuleTest, EachUserTypeSeesItsShippedListUnderTheThreeHeadings)
{
    for (int userType : { 0, 1, 2 }) {
        SCOPED_TRACE(userType);
        UserInfo::sharedUserInfo()->userType = userType;
        auto screen = std::dynamic_pointer_cast<ScoreRuleViewController>(AppSeams::shared().screens.make("ScoreRuleViewController"));
        ASSERT_TRUE(screen);
        show(screen);
        // Type 0 gets one list; types 1 and 2 share the other.
        const auto shipped = userType == 0 ? PlistInfoManager::scoreRule() : PlistInfoManager::teacherScoreRule();
        // Stops here on a missing or shorter list, because the loop below indexes sections 0 to 2.
        ASSERT_TRUE(shipped && shipped->size() == 3);
        // Compares addresses: the screen must hold the shared list itself, not an equal copy.
        EXPECT_EQ(screen->ruleArr(), shipped.get());
        EXPECT_EQ(screen->titleLabel()->text(), "积分规则");
        EXPECT_EQ(screen->ruleTable()->numberOfSections(), 3);
        const char* const headings[] = { "  系统行为", "  日常使用", "  社交互动" };
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(heading(*screen, s), headings[s]);
            // The last rule sits at row size() - 1, so finding it shows that the table reaches the
            // end of the section.
            const Json& last = (*shipped)[static_cast<std::size_t>(s)].back();
            auto cell = row(*screen, s, static_cast<int>((*shipped)[static_cast<std::size_t>(s)].size()) - 1);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->name->text(), json::text(last, "name"));
            EXPECT_EQ(cell->score->text(), json::text(last, "score"));
            EXPECT_EQ(cell->limit->text(), json::text(last, "limit"));
        }
        // Type 2 would draw the same list as type 1, so it gets no picture.
        if (userType < 2)
            writeScorePng(userType == 0 ? "rules-parent.png" : "rules-teacher.png");
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
    // If the two lists were equal, the row texts above could not tell them apart.
    EXPECT_NE(*PlistInfoManager::scoreRule(), *PlistInfoManager::teacherScoreRule());
}

TEST_F(ScoreRuleTest, NoListShowsNoSectionsAndAFourthSectionHasAnEmptyHeading)
{
    auto none = std::make_shared<ScoreRuleViewController>(nullptr);
    show(none);
    EXPECT_EQ(none->ruleTable()->numberOfSections(), 0);
    navigation->popToRootViewController(false);

    Json rule = { { "name", "分享" }, { "score", "+2" }, { "limit", "每日5次" } };
    // Sections of 1, 0, 1 and 2 rules: the empty one must still count as a section.
    auto four = std::make_shared<ScoreRuleViewController>(
        std::make_shared<const Json>(Json::array({ Json::array({ rule }), Json::array(), Json::array({ rule }), Json::array({ rule, rule }) })));
    show(four);
    EXPECT_EQ(four->ruleTable()->numberOfSections(), 4);
    EXPECT_EQ(four->ruleTable()->numberOfRowsInSection(1), 0);
    EXPECT_EQ(four->ruleTable()->numberOfRowsInSection(3), 2);
    EXPECT_EQ(heading(*four, 3), "");
    EXPECT_EQ(heading(*four, 2), "  社交互动");
    EXPECT_EQ(row(*four, 3, 1)->limit->text(), "每日5次");
}
