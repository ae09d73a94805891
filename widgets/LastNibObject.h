// lastNibObject: the last top-level object of a layout as `T`, woken with awakeFromNib; none when the
// layout gives no such object.
#pragma once

#include "platform/ui/Nib.h"

#include <memory>
#include <string>

namespace vorlo {

template<class T> std::shared_ptr<T> lastNibObject(const std::string& name)
{
    auto objects = Nib::load(name, nullptr);
    auto object = objects.empty() ? nullptr : std::dynamic_pointer_cast<T>(objects.back());
    if (object)
        object->awakeFromNib();
    return object;
}

}
