// Nib: builder functions registered under a nib's name stand in for the layout files. A builder
// makes the view tree, fills its owner's outlets and answers the top-level views. Size variants
// ("_4", "_6", "_6p") are picked by the main screen's size, falling back to the plain name.
//
//     Nib::registerBuilder<LoginViewController>("LoginViewController_6", [](LoginViewController& owner) {
//         auto root = std::make_shared<View>(Screen::main().bounds());
//         owner.accountField = std::make_shared<TextField>(Rect { 40, 200, 295, 44 });
//         root->addSubview(owner.accountField);
//         return Nib::Objects { root };
//     });
//     auto login = std::make_shared<LoginViewController>(Nib::sizeVariantName("LoginViewController"));
#pragma once

#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class View;

class Nib {
public:
    using Objects = std::vector<std::shared_ptr<View>>;
    // `owner` may be null (a nib loaded without an owner).
    using Builder = std::function<Objects(Responder* owner)>;

    static void registerBuilder(const std::string& name, Builder builder);
    // A builder whose owner must be a `Owner` (or derived); with another owner it builds nothing.
    template<class Owner>
    static void registerBuilder(const std::string& name, std::function<Objects(Owner&)> builder)
    {
        registerBuilder(name, Builder([builder = std::move(builder)](Responder* owner) -> Objects {
            auto* typed = dynamic_cast<Owner*>(owner);
            return typed ? builder(*typed) : Objects {};
        }));
    }
    static void unregisterBuilder(const std::string& name);
    static bool exists(const std::string& name);

    // The top-level views of the nib `name`, built for `owner`; empty when no builder is registered.
    static Objects load(const std::string& name, Responder* owner);

    // The variant by the main screen's width and height: "_4" (narrower than 375, at most 480 high),
    // no suffix (narrower than 375, taller), "_6" (375 wide), "_6p" (wider); when no builder has that
    // name, the plain name.
    static std::string sizeVariantName(const std::string& base);
    // The variant by width only: no suffix below 375, "_6" at 375, "_6p" above; falls back likewise.
    static std::string widthVariantName(const std::string& base);
    static std::string sizeSuffix(double width, double height);
    static std::string widthSuffix(double width);
};

}
