// IMChatTimeCell: the row between messages that shows a message time, centred in grey.
#pragma once

#include "platform/ui/TableViewCell.h"

namespace vorlo {

class IMChatTimeCell : public TableViewCell {
public:
    static constexpr double kHeight = 40;

    IMChatTimeCell(TableViewCellStyle style, const std::string& reuseIdentifier);

protected:
    void layoutSubviews() override;
};

}
