// GiftCell: the product row of the confirm-order screen, from the layout "GiftCell": picture, name,
// price text and the kind tag ("抽奖", "秒杀", hidden for an exchange).
//
//     auto cell = GiftCell::fromNib();
//     cell->title->setText(name);
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class ImageView;
class Label;

class GiftCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "GiftCell";
    static constexpr double kRowHeight = 110;

    GiftCell();
    static std::shared_ptr<GiftCell> fromNib();
    void awakeFromNib();

    std::shared_ptr<ImageView> pic;
    std::shared_ptr<Label> title;
    std::shared_ptr<Label> score;
    std::shared_ptr<Label> tagLabel;
};

}
