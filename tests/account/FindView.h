// findView: the first view of type T in the tree under `root`, depth first, the root included.
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace vorlo::test {

template<class T>
std::shared_ptr<T> findView(const std::shared_ptr<View>& root)
{
    if (!root)
        return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(root))
        return found;
    for (auto& child : root->subviews()) {
        if (auto found = findView<T>(child))
            return found;
    }
    return nullptr;
}

}
