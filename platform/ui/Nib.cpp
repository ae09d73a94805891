/*
 * Maps names to builder functions and runs the matching one on load. The variant functions turn
 * the main screen's size into a suffix and check the registry, so builders must be registered
 * before a variant name is asked for.
 */
#include "platform/ui/Nib.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <map>

namespace vorlo {

namespace {

// A function-local static is created on first use, so registration from other static initialisers
// works.
std::map<std::string, Nib::Builder>& registry()
{
    static std::map<std::string, Nib::Builder> builders;
    return builders;
}

std::string withFallback(const std::string& base, const std::string& suffix)
{
    // The plain name is returned unchecked; loading it may still give nothing.
    std::string variant = base + suffix;
    return Nib::exists(variant) ? variant : base;
}

}

void Nib::registerBuilder(const std::string& name, Builder builder)
{
    registry()[name] = std::move(builder);
}

void Nib::unregisterBuilder(const std::string& name)
{
    registry().erase(name);
}

bool Nib::exists(const std::string& name)
{
    return registry().count(name) != 0;
}

Nib::Objects Nib::load(const std::string& name, Responder* owner)
{
    auto it = registry().find(name);
    if (it == registry().end())
        return {};
    // Copied so that a builder may replace or unregister its own name while it runs.
    auto builder = it->second;
    return builder(owner);
}

// For example, 320 by 480 gives "_4", 320 by 568 gives "", 375 wide gives "_6" and 414 wide gives
// "_6p".
std::string Nib::sizeSuffix(double width, double height)
{
    if (width < 375)
        return height <= 480 ? "_4" : "";
    return width == 375 ? "_6" : "_6p";
}

std::string Nib::widthSuffix(double width)
{
    if (width < 375)
        return "";
    return width == 375 ? "_6" : "_6p";
}

std::string Nib::sizeVariantName(const std::string& base)
{
    Size size = Screen::main().size();
    return withFallback(base, sizeSuffix(size.width, size.height));
}

std::string Nib::widthVariantName(const std::string& base)
{
    return withFallback(base, widthSuffix(Screen::main().size().width));
}

}
