// ScoreRuleCell: a score-rule row from the layout "ScoreRuleCell": the behaviour, the score it
// earns and its limit.
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Label;

class ScoreRuleCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "ScoreRuleCell";
    static constexpr double kRowHeight = 50;

    explicit ScoreRuleCell(std::string reuseIdentifier = kNibName);
    static std::shared_ptr<ScoreRuleCell> fromNib();

    std::shared_ptr<Label> name;
    std::shared_ptr<Label> score;
    std::shared_ptr<Label> limit;

private:
    static std::shared_ptr<ScoreRuleCell> build();
};

}
