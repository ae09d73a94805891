// PayChannelCell: a payment channel's row, from the layout "PayChannelCell" (also its reuse
// identifier): the channel's icon, its name and a line of who it suits. No selection highlight.
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class ImageView;
class Label;

class PayChannelCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "PayChannelCell";

    explicit PayChannelCell(std::string reuseIdentifier = kNibName);
    static std::shared_ptr<PayChannelCell> fromNib();

    std::shared_ptr<ImageView> pic;
    std::shared_ptr<Label> name;
    std::shared_ptr<Label> subName;
};

}
