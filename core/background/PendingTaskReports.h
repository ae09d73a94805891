// PendingTaskReports: how the lists with pending rows follow the publish queue: the report of a
// finished run ("BackgroundTaskNotification", object "type#id#0" for a success, "#1" for a failure)
// read into its fields, and the screen's two observers, the report and the restart after the
// network came back, held for as long as the screen keeps the tokens.
//
//     m_observers = PendingTaskReports::observe(weakSelf());   // calls the screen's two handlers
//     if (auto report = PendingTaskReports::parse(object); report && report->taskType == 1) ...
#pragma once

#include "core/background/VLBackgroundTaskManager.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <optional>

namespace vorlo {

class PendingTaskReports {
public:
    struct Report {
        long taskType { 0 };
        long taskId { 0 };
        bool failed { false };
    };
    struct Observers {
        ObserverToken report;
        ObserverToken restart;
    };

    PendingTaskReports() = delete;

    // None for an object that is not a text of exactly three fields.
    static std::optional<Report> parse(const Json& object);

    // `Screen` answers dealbackgroundTaskResultInfo(const Json&) and dealbackgroundTaskRestartInfo().
    template<class Screen>
    static Observers observe(std::weak_ptr<Screen> weak)
    {
        auto& center = NotificationCenter::defaultCenter();
        return { center.addObserver(VLBackgroundTaskManager::taskNotification,
                     [weak](const Notification& notification) {
                         if (auto self = weak.lock())
                             self->dealbackgroundTaskResultInfo(notification.object);
                     }),
            center.addObserver(VLBackgroundTaskManager::restartNotification, [weak](const Notification&) {
                if (auto self = weak.lock())
                    self->dealbackgroundTaskRestartInfo();
            }) };
    }
};

}
