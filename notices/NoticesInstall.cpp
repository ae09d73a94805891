#include "notices/NoticesInstall.h"

#include "notices/DeleteNoticeDelegate.h"
#include "notices/NoticeBrowseRecordViewController.h"
#include "notices/NoticeDetailViewController.h"
#include "notices/VLNoticeListViewController.h"
#include "notices/VLHomeworkDetailViewController.h"
#include "notices/VLPublishNoticeViewController.h"

#include "core/AppSeams.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

namespace {

// The notice id the opener gives: "obj" (the home page's banners and dynamics), "noticeId", or "id"
// as a record carries it.
Json noticeIdOf(const Json& values)
{
    for (const char* key : { "obj", "noticeId", "id" })
        if (!json::isNull(json::member(values, key)))
            return json::member(values, key);
    return values.is_object() ? Json() : values;
}

}

void installNoticesFeature(AppSeams& seams)
{
    seams.screens.registerScreenIfAbsent("VLNoticeListViewController", [](const ScreenArgs&) {
        return std::make_shared<VLNoticeListViewController>();
    });
    seams.screens.registerScreenIfAbsent("NoticeDetailViewController", [](const ScreenArgs& args) {
        auto detail = std::make_shared<NoticeDetailViewController>(noticeIdOf(args.values));
        detail->setDeleteDelegate(args.opener<DeleteNoticeDelegate>());
        return detail;
    });
    seams.screens.registerScreenIfAbsent("VLPublishNoticeViewController", [](const ScreenArgs& args) {
        auto form = std::make_shared<VLPublishNoticeViewController>();
        form->setDelegate(args.opener<PublishRefreshDelegate>());
        return form;
    });
    seams.screens.registerScreenIfAbsent("NoticeBrowseRecordViewController", [](const ScreenArgs& args) {
        const Json& v = args.values;
        return std::make_shared<NoticeBrowseRecordViewController>(json::member(v, "contentId"), json::intValue(v, "browseType"),
            json::intValue(v, "readAmount"), json::intValue(v, "notReadAmount"));
    });
    // The homework list gives "data" (the row's id as text) and its "senderId"; the home page
    // gives the dynamic's id and no sender.
    seams.screens.registerScreenIfAbsent("VLHomeworkDetailViewController", [](const ScreenArgs& args) {
        const Json& v = args.values;
        auto detail = std::make_shared<VLHomeworkDetailViewController>(json::member(v, "data"), json::integerValue(v, "senderId"),
            json::member(v, "classId"));
        detail->setDelegate(args.opener<PublishRefreshDelegate>());
        return detail;
    });
}

}
