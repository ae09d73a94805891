// loadCouponNib: the coupon screens' stand-ins for their layout files. The builder is registered
// under the nib's name on first use and the nib's last object is the view made.
//
//     auto cell = loadCouponNib<CouponRoomCell>("CouponRoomCell", [] { return CouponRoomCell::build(); });
#pragma once

#include "platform/ui/Nib.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

template <class Made>
std::shared_ptr<Made> loadCouponNib(const std::string& name, std::function<std::shared_ptr<Made>()> build)
{
    if (!Nib::exists(name))
        Nib::registerBuilder(name, [build = std::move(build)](Responder*) { return Nib::Objects { build() }; });
    Nib::Objects objects = Nib::load(name, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<Made>(objects.back());
}

}
