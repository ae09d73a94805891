#include "classlife/ClasslifeInstall.h"

#include "classlife/attendance/AttendancePagerViewController.h"
#include "classlife/attendance/AttendanceUserLidtViewController.h"
#include "classlife/courses/VLCourseController.h"
#include "classlife/courses/VLCourseDetailController.h"
#include "classlife/courses/VLSubmitCourseViewController.h"
#include "classlife/recipes/CookBookDetailController.h"
#include "classlife/recipes/VLPublishRecipeViewController.h"
#include "classlife/recipes/VLRecipeViewController.h"

#include "core/AppSeams.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

void installClasslifeFeature(AppSeams& seams)
{
    // None (the home page, the score tasks) or {"id": class id} (the class chooser).
    seams.screens.registerScreenIfAbsent("VLCourseController", [](const ScreenArgs& args) {
        return std::make_shared<VLCourseController>(json::member(args.values, "id"));
    });
    seams.gallery.add("VLCourseController");
    // {"title": null, "classId"} (the class chooser, the score tasks), the opener told of the outcome.
    seams.screens.registerScreenIfAbsent("VLSubmitCourseViewController", [](const ScreenArgs& args) {
        auto form = VLSubmitCourseViewController::initWithTitle(json::text(args.values, "title"), json::member(args.values, "classId"));
        form->delegate = args.opener<PublishRefreshDelegate>();
        return form;
    });
    seams.gallery.add("VLSubmitCourseViewController", { { "title", nullptr }, { "classId", 5 } }, ScreenGallery::EmptyByDesign);
    // {"courseID"} (the home page's updates): no row index and no list to tell.
    seams.screens.registerScreenIfAbsent("VLCourseDetailController", [](const ScreenArgs& args) {
        return std::make_shared<VLCourseDetailController>(json::member(args.values, "courseID"));
    });
    seams.gallery.add("VLCourseDetailController", { { "courseID", 801 } });
    // No values (the home page's quick entry, the parents' score task).
    seams.screens.registerScreenIfAbsent("VLRecipeViewController", [](const ScreenArgs&) { return std::make_shared<VLRecipeViewController>(); });
    seams.gallery.add("VLRecipeViewController");
    // {"recipeID"}, the id as text (the home page's updates).
    seams.screens.registerScreenIfAbsent("CookBookDetailController", [](const ScreenArgs& args) {
        auto detail = std::make_shared<CookBookDetailController>();
        detail->setRecipeID(json::text(args.values, "recipeID"));
        return detail;
    });
    seams.gallery.add("CookBookDetailController", { { "recipeID", "601" } });
    // No values (the teachers' score task), the opener told of the outcome.
    seams.screens.registerScreenIfAbsent("VLPublishRecipeViewController", [](const ScreenArgs& args) {
        auto form = VLPublishRecipeViewController::initWithTitle("");
        form->delegate = args.opener<PublishRefreshDelegate>();
        return form;
    });
    seams.gallery.add("VLPublishRecipeViewController", Json::object(), ScreenGallery::EmptyByDesign);
    // No values (the home page's attendance entry and its attendance updates).
    seams.screens.registerScreenIfAbsent("AttendanceUserLidtViewController", [](const ScreenArgs&) {
        return std::make_shared<AttendanceUserLidtViewController>();
    });
    seams.gallery.add("AttendanceUserLidtViewController");
    // {"haveTeacherPermission", "haveStudentsPermission"} (the home page's attendance entry), set before the view loads.
    seams.screens.registerScreenIfAbsent("AttendancePagerViewController", [](const ScreenArgs& args) {
        auto pager = std::make_shared<AttendancePagerViewController>();
        pager->setHaveTeacherPermission(json::boolValue(args.values, "haveTeacherPermission"));
        pager->setHaveStudentsPermission(json::boolValue(args.values, "haveStudentsPermission"));
        return pager;
    });
    seams.gallery.add("AttendancePagerViewController", { { "haveTeacherPermission", true }, { "haveStudentsPermission", true } },
        ScreenGallery::FilledForTeacher);
}

}
