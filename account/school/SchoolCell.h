// SchoolCell: one school in the school search's list, 72 points high: the school's name over its
// county and address.
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Label;

class SchoolCell : public TableViewCell {
public:
    static constexpr const char* identifier = "SchoolCell";
    static constexpr double height = 72;

    explicit SchoolCell(std::string reuseIdentifier = identifier);

    const std::shared_ptr<Label>& schoolName() const { return m_schoolName; }
    const std::shared_ptr<Label>& schoolAddr() const { return m_schoolAddr; }

private:
    std::shared_ptr<Label> m_schoolName;
    std::shared_ptr<Label> m_schoolAddr;
};

}
