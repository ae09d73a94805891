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
    seams.gallery.add("ApplyInforViewController", { { "school_name", "阳光实验幼儿园" }, { "class_name", "小一班" }, { "baby_name", "林小雨" },
                                                     { "gaurdian_name", "林小雨妈妈" }, { "gaurdian_phone", "13800000001" }, { "type", 0 }, { "is_pass", 0 } });
}

}
