/*
 * Makes the screens for joining a school available, in two ways. The school search and the
 * application's state are registered by name, so other screens can open them, and each also has a
 * gallery sample. The three later steps are only given to the gallery here, with factories that
 * build them from sample values. All the factories run when their screen is wanted, so session
 * data is read then and not at start-up.
 */
#include "account/SchoolScreensInstall.h"

#include "account/school/AddSchoolViewController.h"
#include "account/school/ApplyClassViewController.h"
#include "account/school/ApplyInfo.h"
#include "account/school/ApplyInforViewController.h"
#include "account/school/ApplyInfoViewController.h"
#include "account/school/ApplySchoolViewController.h"
#include "core/shell/AppSeams.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void installSchoolScreens(AppSeams& seams)
{
    // "flag" is read as a boolean from the opener's values and handed to the screen as it is made.
    seams.screens.registerScreenIfAbsent("AddSchoolViewController", [](const ScreenArgs& args) {
        return std::static_pointer_cast<ViewController>(AddSchoolViewController::initWithFlag(json::boolValue(args.values, "flag")));
    });
    seams.gallery.add("AddSchoolViewController", { { "flag", true } });
    seams.screens.registerScreenIfAbsent("ApplyInforViewController", [](const ScreenArgs& args) {
        auto state = ApplyInforViewController::create();
        // The whole set of values is the application record, not one member of it, so an opener
        // passes the record's fields at the top level. They are set before the screen is returned,
        // so that it has its data before it is shown.
        state->setApplyAttendModelData(args.values);
        return std::static_pointer_cast<ViewController>(state);
    });
    seams.gallery.add("ApplyInforViewController", { { "school_name", "阳光实验幼儿园" }, { "class_name", "小一班" }, { "baby_name", "林小雨" },
                                                     { "gaurdian_name", "林小雨妈妈" }, { "gaurdian_phone", "13800000001" }, { "type", 0 }, { "is_pass", 0 } });
    // The joining steps after the school search: a new school's application, the class choice of a
    // school, and the guardian's details for the class chosen.
    seams.gallery.addMade("ApplySchoolViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return ApplySchoolViewController::create();
    }, Json::object(), ScreenGallery::EmptyByDesign);
    seams.gallery.addMade("ApplyClassViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // Unlike the state screen above, this one takes its record from a single member, "school",
        // so the sample nests the school's fields one level down.
        return ApplyClassViewController::initWithSchoolInfo(json::member(args.values, "school"));
    }, { { "school", { { "id", 101 }, { "school_name", "阳光实验幼儿园" }, { "area_name", "西湖区" }, { "address", "文三路 88 号" } } } });
    seams.gallery.addMade("ApplyInfoViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // The record is filled by hand from the flat sample values. Names are read as text, while
        // the two ids stay JSON values, so that 101 and 201 remain numbers.
        auto info = std::make_shared<ApplyInfo>();
        info->schoolName = json::text(args.values, "schoolName");
        info->schoolId = json::member(args.values, "schoolId");
        info->className = json::text(args.values, "className");
        info->classNickName = json::text(args.values, "classNickName");
        info->classId = json::member(args.values, "classId");
        // The session's phone, as the class chooser gives it.
        info->phoneNumber = UserInfo::sharedUserInfo()->phoneNumber;
        // The record is moved into the call, so this factory keeps no share in it and a later run
        // starts with a fresh one.
        return ApplyInfoViewController::initWithApplyInfo(std::move(info));
    }, { { "schoolName", "阳光实验幼儿园" }, { "schoolId", 101 }, { "className", "小一班" }, { "classNickName", "向日葵班" }, { "classId", 201 } },
        ScreenGallery::EmptyByDesign);
}

}
