/*
 * Ties screen names to the code that makes each screen, so that other features can open one by
 * name and a dictionary of values. A maker reads its values from the ScreenArgs, builds the
 * controller and, for forms and the homework detail, passes the opener on as the delegate. Beside
 * each maker stand sample values with which the gallery can show the screen. The newer screens go
 * into both the registry and the gallery; the four older ones are added to the gallery alone.
 */
#include "notices/NoticesInstall.h"

#include "notices/homework/HomeworkViewController.h"
#include "notices/homework/VLHomeworkDetailViewController.h"
#include "notices/homework/VLHomeworkModifyViewController.h"
#include "notices/homework/VLSubmitHomeworkViewController.h"
#include "notices/notice/NoticeBrowseRecordViewController.h"
#include "notices/notice/NoticeDetailViewController.h"
#include "notices/notice/VLNoticeListViewController.h"
#include "notices/notice/VLPublishNoticeViewController.h"
#include "notices/older/HomeworkDetailViewController.h"
#include "notices/older/ReleaseNoticeViewController.h"
#include "notices/older/SubmitHomeworkViewController.h"
#include "notices/older/VorloNoticeViewController.h"

#include "core/shell/AppSeams.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

namespace {

// The notice id the opener gives: "obj" (the home page's banners and dynamics), "noticeId", or "id"
// as a record carries it.
Json noticeIdOf(const Json& values)
{
    // The first key with a value wins, in this order: {"obj": null, "id": 5003} passes over "obj"
    // and the absent "noticeId" and gives 5003.
    for (const char* key : { "obj", "noticeId", "id" })
        if (!json::isNull(json::member(values, key)))
            return json::member(values, key);
    // A dictionary without any of the keys gives null, while a bare value such as 5003 is taken as
    // the id itself.
    return values.is_object() ? Json() : values;
}

// The homework list ({"id": class id}), the publish form ({"title", "classId"}) or the answer form
// ({"homeworkId", "classId"}), and the modify form ({"obj": the record or a failed task's dictionary}).
void installHomeworkScreens(AppSeams& seams)
{
    seams.screens.registerScreenIfAbsent("HomeworkViewController", [](const ScreenArgs& args) {
        return std::make_shared<HomeworkViewController>(json::member(args.values, "id"));
    });
    seams.gallery.add("HomeworkViewController", { { "id", 201 } });
    seams.screens.registerScreenIfAbsent("VLSubmitHomeworkViewController", [](const ScreenArgs& args) {
        const Json& v = args.values;
        const Json& homeworkId = json::member(v, "homeworkId");
        // The homework id alone decides which form opens. With one it is the answer form, and a
        // "title" among the values is not read; without one it is the publish form for the given
        // class.
        auto form = json::isNull(homeworkId) ? VLSubmitHomeworkViewController::initWithTitle(json::description(v, "title"), json::member(v, "classId"))
                                             : VLSubmitHomeworkViewController::initWithId(homeworkId, json::member(v, "classId"));
        form->delegate = args.opener<PublishRefreshDelegate>();
        return form;
    });
    // The sample has a homework id, so the gallery shows the answer form; the publish form needs
    // values without it.
    seams.gallery.add("VLSubmitHomeworkViewController", { { "homeworkId", 6001 }, { "classId", 201 } }, ScreenGallery::EmptyByDesign);
    seams.screens.registerScreenIfAbsent("VLHomeworkModifyViewController", [](const ScreenArgs& args) {
        // The value is handed over whole, because the form's constructor itself tells a homework
        // record from a failed task's dictionary.
        auto form = std::make_shared<VLHomeworkModifyViewController>(json::member(args.values, "obj"));
        form->delegate = args.opener<PublishRefreshDelegate>();
        return form;
    });
    // The sample has no "taskId", so the form fills itself from it as a record, without looking
    // for a task in the background queue.
    seams.gallery.add("VLHomeworkModifyViewController", { { "obj", { { "id", 6001 }, { "title", "画一画春天" }, { "content", "和爸爸妈妈一起画一幅春天的画。" } } } },
        ScreenGallery::EmptyByDesign);
}

}

// The makers capture nothing, neither `seams` nor locals, so they can run long after this function
// has returned. A new maker should keep to that and take what it needs from its ScreenArgs.
void installNoticesFeature(AppSeams& seams)
{
    seams.screens.registerScreenIfAbsent("VLNoticeListViewController", [](const ScreenArgs&) {
        return std::make_shared<VLNoticeListViewController>();
    });
    seams.gallery.add("VLNoticeListViewController");
    seams.screens.registerScreenIfAbsent("NoticeDetailViewController", [](const ScreenArgs& args) {
        // The id goes through noticeIdOf because openers name it differently; a new key for it
        // belongs there, not here.
        return std::make_shared<NoticeDetailViewController>(noticeIdOf(args.values));
    });
    seams.gallery.add("NoticeDetailViewController", { { "noticeId", 5003 } });
    seams.screens.registerScreenIfAbsent("VLPublishNoticeViewController", [](const ScreenArgs& args) {
        auto form = std::make_shared<VLPublishNoticeViewController>();
        // The delegate is set after construction, so the form's constructor cannot count on having
        // one.
        form->setDelegate(args.opener<PublishRefreshDelegate>());
        return form;
    });
    seams.gallery.add("VLPublishNoticeViewController", Json::object(), ScreenGallery::EmptyByDesign);
    seams.screens.registerScreenIfAbsent("NoticeBrowseRecordViewController", [](const ScreenArgs& args) {
        const Json& v = args.values;
        return std::make_shared<NoticeBrowseRecordViewController>(json::member(v, "contentId"), json::intValue(v, "browseType"),
            json::intValue(v, "readAmount"), json::intValue(v, "notReadAmount"));
    });
    seams.gallery.add("NoticeBrowseRecordViewController", { { "contentId", 5003 }, { "browseType", 1 }, { "readAmount", 2 }, { "notReadAmount", 1 } });
    installHomeworkScreens(seams);
    // The homework list gives "data" (the row's id as text) and its "senderId"; the home page
    // gives the dynamic's id and no sender.
    seams.screens.registerScreenIfAbsent("VLHomeworkDetailViewController", [](const ScreenArgs& args) {
        const Json& v = args.values;
        // The id is passed on as the JSON value it came as, text or number, while the sender's id
        // is read as an integer here.
        auto detail = std::make_shared<VLHomeworkDetailViewController>(json::member(v, "data"), json::integerValue(v, "senderId"),
            json::member(v, "classId"));
        detail->setDelegate(args.opener<PublishRefreshDelegate>());
        return detail;
    });
    seams.gallery.add("VLHomeworkDetailViewController", { { "data", "6001" }, { "senderId", 2002 }, { "classId", 201 } });
    // The older notice list and homework detail, and their publish forms.
    seams.gallery.addMade("VorloNoticeViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<VorloNoticeViewController>();
    });
    seams.gallery.addMade("ReleaseNoticeViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<ReleaseNoticeViewController>(json::text(args.values, "title"));
    }, { { "title", "发布通知" } }, ScreenGallery::EmptyByDesign);
    seams.gallery.addMade("HomeworkDetailViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // This screen reads its id from "homeworkId", whereas VLHomeworkDetailViewController above
        // reads it from "data"; values written for one do not fit the other.
        return std::make_shared<HomeworkDetailViewController>(json::member(args.values, "homeworkId"), json::integerValue(args.values, "senderId"));
    }, { { "homeworkId", 6001 }, { "senderId", 2002 } });
    seams.gallery.addMade("SubmitHomeworkViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return SubmitHomeworkViewController::initWithTitle(json::text(args.values, "title"), json::member(args.values, "classId"));
    }, { { "title", "布置作业" }, { "classId", 201 } }, ScreenGallery::EmptyByDesign);
}

}
