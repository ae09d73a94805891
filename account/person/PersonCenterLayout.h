// What the person centre's layout builders share: the cell layouts registered and loaded by name,
// and the white-framed rounded look of the header's album pictures.
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"

#include <memory>
#include <string>

namespace vorlo {

template<class Cell>
void registerCellLayout(const std::string& name)
{
    Nib::registerBuilder(name, [](Responder*) { return Nib::Objects { std::make_shared<Cell>() }; });
}

// The layout file's cell, or one made directly when no builder is registered.
template<class Cell>
std::shared_ptr<Cell> loadCellLayout(const std::string& name)
{
    for (auto& object : Nib::load(name, nullptr)) {
        if (auto cell = std::dynamic_pointer_cast<Cell>(object))
            return cell;
    }
    return std::make_shared<Cell>();
}

inline void framePicture(ImageView& picture)
{
    picture.layer()->setCornerRadius(10);
    picture.layer()->setBorderWidth(3);
    picture.layer()->setBorderColor(Color::whiteColor());
    picture.setClipsToBounds(true);
    picture.setContentMode(ContentMode::ScaleAspectFill);
}

}
