#include "account/SchoolScreensInstall.h"

#include "account/AddSchoolViewController.h"
#include "account/ApplyInforViewController.h"
#include "core/AppSeams.h"
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void installSchoolScreens(AppSeams& seams)
{
    seams.screens.registerScreenIfAbsent("AddSchoolViewController", [](const ScreenArgs& args) {
        return std::static_pointer_cast<ViewController>(AddSchoolViewController::initWithFlag(json::boolValue(args.values, "flag")));
    });
    seams.gallery.add("AddSchoolViewController", { { "flag", true } });
    seams.screens.registerScreenIfAbsent("ApplyInforViewController", [](const ScreenArgs& args) {
        auto state = ApplyInforViewController::create();
        state->setApplyAttendModelData(args.values);
        return std::static_pointer_cast<ViewController>(state);
    });
    seams.gallery.add("ApplyInforViewController", { { "schoolName", "阳光实验幼儿园" }, { "className", "小一班" }, { "status", 0 } });
}

}
