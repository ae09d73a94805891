// ContactsCell: one contact of the contact book, 70 points high: the round avatar with its level
// border, the name, the relation or role, and the call and message buttons.
//
//     cell->setTeacherData(teacher);     // or cell->setData(guardian) for a guardian record
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class Label;

class ContactsCell : public TableViewCell {
public:
    static constexpr double rowHeight = 70;
    static constexpr const char* reuseId = "ContactsCell";

    ContactsCell();

    void setTeacherData(const Json& record);
    void setData(const Json& record);

    std::shared_ptr<ImageView> logo;
    std::shared_ptr<Label> name;
    std::shared_ptr<Label> relation;
    std::shared_ptr<Button> btnCall;
    std::shared_ptr<Button> btnMessage;

protected:
    void layoutSubviews() override;

private:
    void showAvatarAndCall(const Json& record, const std::string& number);

    double m_nameDrop { 0 };
    std::shared_ptr<View> m_line;
};

}
