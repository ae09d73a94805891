/*
 * Writes a view tree as indented text, one line per view, parents before their subviews. dump()
 * recurses through the tree and describe() builds each line from the class name, the frame and
 * whichever optional details the view has. The image describer is one process-wide setting.
 */
#include "platform/ui/ViewTreeDump.h"

#include "platform/foundation/Text.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/View.h"

#include <cmath>
#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace vorlo {

namespace {

std::function<std::string(const Image&)>& imageDescriber()
{
    static std::function<std::string(const Image&)> describer;
    return describer;
}

std::string number(double value)
{
    // Without this, -0.004 would print as "-0.00" and be trimmed to "-0".
    if (std::fabs(value) < 0.005)
        value = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    // Two decimals are always printed, so the trimming stops at the point at the latest: "12.50"
    // becomes "12.5", and "100.00" becomes "100." and then "100".
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

void dumpInto(const View& view, int depth, std::string& out)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += ViewTreeDump::describe(view);
    out += '\n';
    for (auto& subview : view.subviews())
        dumpInto(*subview, depth + 1, out);
}

}

std::string ViewTreeDump::className(const View& view)
{
    const char* mangled = typeid(view).name();
    int status = 0;
    // __cxa_demangle() returns a malloc'd buffer, hence std::free as the deleter; on failure the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (name.rfind("vorlo::", 0) == 0)
        name.erase(0, 7);
    return name;
}

std::string ViewTreeDump::describe(const View& view)
{
    Rect f = view.frame();
    std::string line = className(view) + " (" + number(f.x()) + "," + number(f.y()) + "," + number(f.width()) + "," + number(f.height()) + ")";
    if (view.isHidden())
        line += " hidden";
    if (view.tag() != 0)
        line += " tag=" + std::to_string(view.tag());
    if (auto text = view.debugText(); !text.empty())
        line += " text=\"" + escapedControls(text) + "\"";
    if (auto image = view.debugImage()) {
        auto& describer = imageDescriber();
        // A describer that has been set replaces the resource lookup entirely, and an empty name
        // from either is shown as "?".
        std::string name = describer ? describer(*image) : ImageResources::nameOf(*image);
        line += " image=\"" + (name.empty() ? std::string("?") : escapedControls(name)) + "\"";
    }
    return line;
}

std::string ViewTreeDump::dump(const View& root)
{
    std::string out;
    dumpInto(root, 0, out);
    return out;
}

void ViewTreeDump::setImageDescriber(std::function<std::string(const Image&)> describer)
{
    imageDescriber() = std::move(describer);
}

}
