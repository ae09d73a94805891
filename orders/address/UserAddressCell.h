// UserAddressCell: a delivery address's row, from the layout "UserAddressCell" (also its reuse
// identifier): receiver and phone, the full address, and the row's mark at the right.
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class ImageView;
class Label;

class UserAddressCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "UserAddressCell";

    explicit UserAddressCell(std::string reuseIdentifier = kNibName);
    static std::shared_ptr<UserAddressCell> fromNib();

    std::shared_ptr<Label> nameLabel;
    std::shared_ptr<Label> addrLabel;
    std::shared_ptr<ImageView> selectPic;
};

}
