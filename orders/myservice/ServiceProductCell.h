// ServiceProductCell: a row of my custom services, from the layout "ServiceProductCell": the
// product's picture, its name and a round buy button.
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class Button;
class ImageView;
class Label;

class ServiceProductCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "ServiceProductCell";

    ServiceProductCell();
    static std::shared_ptr<ServiceProductCell> fromNib();
    void awakeFromNib();

    std::shared_ptr<ImageView> picture;
    std::shared_ptr<Label> name;
    std::shared_ptr<Button> buyButton;
};

}
