/*
 * Connects the video screens to the rest of the app by filling in callbacks and registering screen
 * factories. A hook is set only while it is still empty and a screen only if its name is absent,
 * so whatever was installed earlier stays in force. No screen is built during the install: the
 * stored lambdas build one when called and take its values from their arguments.
 */
#include "video/VideoInstall.h"

#include "core/media/VideoUtil.h"
#include "video/calendar/VideoCalendar.h"
#include "video/capture/CaptureViewController.h"
#include "video/OnlineVideoViewController.h"
#include "video/PlayViewController.h"
#include "video/VideoListViewController.h"

#include "core/protocols/RecordeVideoDelegate.h"
#include "core/shell/AppSeams.h"

#include "widgets/text/MonthCalendar.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace vorlo {

void installVideoFeature(AppSeams& seams)
{
    if (!seams.tabRoots.contains(AppSeams::TabRoot::VideoList))
        seams.tabRoots[AppSeams::TabRoot::VideoList] = [](const std::string&) { return VideoListViewController::create(); };
    if (!seams.clearComposePhotoFile)
        seams.clearComposePhotoFile = [] { VideoUtil::clearComposePhotoFile(); };
    seams.screens.registerScreenIfAbsent("VideoListViewController", [](const ScreenArgs&) { return VideoListViewController::create(); });
    seams.gallery.add("VideoListViewController");
    // Takes the two values that the camera list passes when a row is tapped: the camera record as
    // JSON and the clock as text.
    seams.screens.registerScreenIfAbsent("OnlineVideoViewController", [](const ScreenArgs& args) {
        return OnlineVideoViewController::create(json::member(args.values, "camera"), json::description(args.values, "systemTime"));
    });
    if (!seams.makeCaptureScreen) {
        seams.makeCaptureScreen = [](std::weak_ptr<RecordeVideoDelegate> delegate, double crameTime) -> std::shared_ptr<ViewController> {
            auto capture = CaptureViewController::createWithNibName();
            // The delegate is passed on as a weak pointer, so this hook does not extend the
            // opener's life. Both values are set before the screen is handed back.
            capture->setDelegate(std::move(delegate));
            capture->crameTime = crameTime;
            return capture;
        };
    }
    if (!seams.showVideoCalendar) {
        seams.showVideoCalendar = [](const std::shared_ptr<ViewController>& screen, int limitDays, const std::string& startDate,
                                      std::function<void(const std::string&)> pick) {
            if (!screen)
                return;
            auto calendar = VideoCalendar::create(Screen::main().bounds());
            // An empty start date is passed as no date at all and never reaches the parser.
            calendar->setLimitDays(limitDays, startDate.empty() ? std::nullopt : MonthCalendar::dateFromString(startDate));
            std::weak_ptr<VideoCalendar> weak = calendar;
            // The calendar owns this block, so a strong pointer to it in here would form a cycle
            // and keep it alive. The pick is reported before the calendar is dismissed, and the
            // lock covers a calendar that is already gone by then.
            calendar->setCalendarblock([weak, pick = std::move(pick)](const CalendarDayModel& day) {
                if (pick)
                    pick(day.toString());
                if (auto shown = weak.lock())
                    shown->dismiss();
            });
            screen->view()->addSubview(calendar);
        };
    }
    // The activity join's form: made with init, the opener as its RecordeVideoDelegate.
    seams.screens.registerScreenIfAbsent("CaptureViewController", [](const ScreenArgs& args) {
        // This entry uses the activity factory, unlike the makeCaptureScreen hook above, and takes
        // the opener as delegate from the screen arguments.
        auto capture = CaptureViewController::createForActivity();
        capture->setDelegate(args.opener<RecordeVideoDelegate>());
        capture->crameTime = json::doubleValue(args.values, "crameTime");
        return capture;
    });
    seams.gallery.add("CaptureViewController", { { "crameTime", 30 } }, ScreenGallery::EmptyByDesign);
    seams.screens.registerScreenIfAbsent("PlayViewController", [](const ScreenArgs& args) {
        return PlayViewController::create(json::text(args.values, "videoFileURL"), json::text(args.values, "videoFileName"));
    });
    // The name is given besides the URL because the player derives its cache file name from the
    // name and falls back to the URL only when the name is empty.
    seams.gallery.add("PlayViewController", { { "videoFileURL", "{baseUrl}videos/sample.mp4" }, { "videoFileName", "videos/sample.mp4" } },
        ScreenGallery::Presented);
    // The sample clock 12:00 lies inside the sample hours 00:00 to 23:59.
    seams.gallery.add("OnlineVideoViewController", { { "camera", { { "cameraName", "小一班教室" }, { "cameraId", 901 }, { "deviceNo", "SAMPLE-CAM1" },
                                                                   { "channelNo", 1 }, { "aStartTime", "00:00" }, { "aEndTime", "23:59" } } },
                                                       { "systemTime", "12:00" } });
}

}
