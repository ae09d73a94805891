#include "classlife/ClasslifeInstall.h"

#include "classlife/attendance/AttendancePagerViewController.h"
#include "classlife/attendance/AttendanceUserLidtViewController.h"
#include "classlife/courses/VLCourseController.h"
#include "classlife/courses/VLCourseDetailController.h"
#include "classlife/courses/VLSubmitCourseViewController.h"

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
