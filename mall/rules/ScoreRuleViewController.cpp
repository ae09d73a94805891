/*
 * Shows score rules as a sectioned table read from a JSON array of arrays: the outer index is the
 * section, the inner one the row. The list is either handed to the constructor or picked by the
 * signed-in user's type during the load. Row counts and cells both go through section(), which
 * turns a missing or malformed section into an empty one, while the header texts come from a fixed
 * list of titles.
 */
#include "mall/rules/ScoreRuleViewController.h"

#include "mall/rules/ScoreRuleCell.h"

#include "core/stores/UserInfo.h"
#include "widgets/PlistInfoManager.h"
#include "widgets/UITool.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace vorlo {

ScoreRuleViewController::ScoreRuleViewController() = default;

// m_givenList keeps the load from replacing this list. A null list is accepted and shows an empty
// table.
ScoreRuleViewController::ScoreRuleViewController(std::shared_ptr<const Json> ruleList)
    : m_givenList(true)
    , m_ruleArr(std::move(ruleList))
{
}

void ScoreRuleViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUiView();
}

void ScoreRuleViewController::initUiView()
{
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringScoreRule", ""));
    // The rules are chosen before the table gets its data source, so its first questions already
    // find them.
    getScoreRuleData();
    const Size screen = Screen::main().size();
    m_ruleTable = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 20 });
    m_ruleTable->setRowHeight(ScoreRuleCell::kRowHeight);
    m_ruleTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto self = std::static_pointer_cast<ScoreRuleViewController>(shared_from_this());
    m_ruleTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_ruleTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_ruleTable);
}

void ScoreRuleViewController::getScoreRuleData()
{
    // Titles go with sections by position, so the rules must be in this order. A fourth section
    // would get a header without text.
    m_titleArr = { "  系统行为", "  日常使用", "  社交互动" };
    // Type 0 gets the scoreRule() list, and any other value the teachers' one.
    if (!m_givenList)
        m_ruleArr = json::integerValue(UserInfo::sharedUserInfo()->userType) != 0 ? PlistInfoManager::teacherScoreRule() : PlistInfoManager::scoreRule();
}

const Json& ScoreRuleViewController::section(int index) const
{
    // The method returns a reference, so the empty fallback has to be static to outlive the call.
    static const Json none = Json::array();
    if (!m_ruleArr || !m_ruleArr->is_array() || index < 0 || static_cast<std::size_t>(index) >= m_ruleArr->size())
        return none;
    const Json& rules = (*m_ruleArr)[static_cast<std::size_t>(index)];
    return rules.is_array() ? rules : none;
}

int ScoreRuleViewController::numberOfSectionsInTableView(TableView&)
{
    return m_ruleArr && m_ruleArr->is_array() ? static_cast<int>(m_ruleArr->size()) : 0;
}

int ScoreRuleViewController::numberOfRowsInSection(TableView&, int index) { return static_cast<int>(section(index).size()); }

std::optional<double> ScoreRuleViewController::heightForHeaderInSection(TableView&, int) { return 40; }

std::shared_ptr<View> ScoreRuleViewController::viewForHeaderInSection(TableView&, int index)
{
    auto label = std::make_shared<Label>(Rect { 0, 0, Screen::main().size().width, 40 });
    label->setBackgroundColor(UITool::mainGrayColor());
    label->setFont(Font::systemFont(13));
    label->setTextColor(Color::white(0.333));
    if (index >= 0 && static_cast<std::size_t>(index) < m_titleArr.size())
        label->setText(m_titleArr[static_cast<std::size_t>(index)]);
    return label;
}

std::shared_ptr<TableViewCell> ScoreRuleViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ScoreRuleCell>(tableView.dequeueReusableCellWithIdentifier(ScoreRuleCell::kNibName));
    if (!cell)
        cell = ScoreRuleCell::fromNib();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const Json& rules = section(indexPath.section);
    // The two branches make this a temporary copy, which the const reference keeps alive until the
    // method returns.
    const Json& rule = static_cast<std::size_t>(indexPath.row) < rules.size() ? rules[static_cast<std::size_t>(indexPath.row)] : Json();
    // A reused cell and a new one both come through here, and all three texts are set again, so
    // nothing of an earlier row remains.
    cell->name->setText(json::text(rule, "name"));
    cell->score->setText(json::text(rule, "score"));
    cell->limit->setText(json::text(rule, "limit"));
    return cell;
}

void ScoreRuleViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void ScoreRuleViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
