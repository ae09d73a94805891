#include "classlife/ClasslifeInstall.h"

#include "classlife/attendance/AttendanceManViewController.h"
#include "classlife/attendance/AttendancePagerViewController.h"
#include "classlife/attendance/AttendanceUserDetailViewController.h"
#include "classlife/attendance/AttendanceUserLidtViewController.h"
#include "classlife/courses/CourseViewController.h"
#include "classlife/courses/PublishCourseViewController.h"
#include "classlife/courses/VLCourseController.h"
#include "classlife/courses/VLCourseDetailController.h"
#include "classlife/courses/VLModifyCourseViewController.h"
#include "classlife/courses/VLSubmitCourseViewController.h"
#include "classlife/recipes/CookBookDetailController.h"
#include "classlife/recipes/PublishRecipeViewController.h"
#include "classlife/recipes/RecipeViewController.h"
#include "classlife/recipes/VLPublishRecipeViewController.h"
#include "classlife/recipes/VLRecipeMotifyViewController.h"
#include "classlife/recipes/VLRecipeViewController.h"

#include "core/shell/AppSeams.h"

#include "core/stores/UserPermission.h"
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
    // With the signed-in user's rights, as the home page's entry gives them.
    seams.gallery.addMade("AttendancePagerViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        auto pager = std::make_shared<AttendancePagerViewController>();
        pager->setHaveTeacherPermission(UserPermission::hasTeacherInOutPermission());
        pager->setHaveStudentsPermission(UserPermission::hasStudentInOutPermission());
        return pager;
    }, Json::object(), ScreenGallery::FilledForTeacher);
    // A class's attendance, from the class chooser of the attendance pager: {"classId"}.
    seams.gallery.addMade("AttendanceManViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<AttendanceManViewController>(json::member(args.values, "classId"));
    }, { { "classId", 5 } }, ScreenGallery::FilledForTeacher);
    // One person's day, from an attendance list: {"date", "userId", "userType"}.
    seams.gallery.addMade("AttendanceUserDetailViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<AttendanceUserDetailViewController>(json::text(args.values, "date"), json::member(args.values, "userId"),
            json::member(args.values, "userType"));
    }, { { "date", "2026-12-16" }, { "userId", 3001 }, { "userType", 0 } });
    // The older course and recipe lists and their publish and modify forms.
    seams.gallery.addMade("CourseViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<CourseViewController>(json::member(args.values, "classId"));
    }, { { "classId", 201 } });
    seams.gallery.addMade("RecipeViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<RecipeViewController>();
    });
    seams.gallery.addMade("PublishCourseViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return PublishCourseViewController::initWithTitle(json::text(args.values, "title"), json::member(args.values, "classId"));
    }, { { "title", "发布课程" }, { "classId", 201 } }, ScreenGallery::EmptyByDesign);
    seams.gallery.addMade("PublishRecipeViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return PublishRecipeViewController::initWithTitle(json::text(args.values, "title"));
    }, { { "title", "发布食谱" } }, ScreenGallery::EmptyByDesign);
    // The modify forms of a course's and a recipe's detail: {"object": the detail, "id"}.
    seams.gallery.addMade("VLModifyCourseViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return VLModifyCourseViewController::initWithObj(json::member(args.values, "object"), json::member(args.values, "id"));
    }, { { "object", { { "sendTitle", "春天来了" }, { "content", "今天我们学习了儿歌《春天在哪里》，请家长和孩子在家一起唱一唱。" },
                       { "url", "pictures/album1.jpg,pictures/album2.jpg" }, { "thumbnailUrl", "pictures/album1.jpg,pictures/album2.jpg" } } },
           { "id", 801 } }, ScreenGallery::EmptyByDesign);
    seams.gallery.addMade("VLRecipeMotifyViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return VLRecipeMotifyViewController::initWithObj(json::member(args.values, "object"), json::member(args.values, "id"));
    }, { { "object", { { "sendTitle", "本周食谱" }, { "content", "周一：番茄鸡蛋面；周二：小米粥和蒸蛋。" }, { "url", "pictures/photo4.jpg" },
                       { "thumbnailUrl", "pictures/photo4.jpg" } } },
           { "id", 601 } }, ScreenGallery::EmptyByDesign);
}

}
