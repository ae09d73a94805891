// AddApplyTableViewCell: the row in which a teacher sees one pending join application: the
// applicant's avatar, the time, the child's name, the class applied for, the guardian's name and
// phone, the child's photo, and the agree and reject buttons. The message list fills its views.
//
//     auto cell = std::make_shared<AddApplyTableViewCell>("addApplyCell");
//     cell->name->setText(record->baby_name);
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;

class AddApplyTableViewCell : public TableViewCell {
public:
    static constexpr double rowHeight = 264;
    static constexpr const char* cellReuseIdentifier = "addApplyCell";

    explicit AddApplyTableViewCell(std::string reuseIdentifier = AddApplyTableViewCell::cellReuseIdentifier);

    std::shared_ptr<ImageView> headImage;
    std::shared_ptr<Label> time;
    std::shared_ptr<Label> name;
    std::shared_ptr<Label> addToClass;
    std::shared_ptr<Label> parrentName;
    std::shared_ptr<Label> parrentTel;
    std::shared_ptr<ImageView> Image;
    std::shared_ptr<Button> agreeBt;
    std::shared_ptr<Button> rejectBt;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<View> m_separator;
    std::shared_ptr<ImageView> m_phoneIcon;
    std::shared_ptr<View> m_line;
    std::shared_ptr<View> m_middleLine;
};

}
