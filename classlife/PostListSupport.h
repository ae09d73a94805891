// PostListSupport: what the course and recipe lists do alike with their rows: the pull-down and
// pull-up of the table, a row button's action for the screen, the queue's reports on the pending
// publications, resending, the card that drops a pending publication, and a deleted row's place
// kept in its request so that a refusal puts it back.
//
//     PostListSupport::addRefreshing(*table, weakSelf());   // tableHeaderRefresh, tableFooterLoad
//     auto follow = PostListSupport::followReport(m_localTaskArr, VLBackgroundTask::Recipe, object);
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class VLBackgroundTask;

class PostListSupport {
public:
    using TaskPtr = std::shared_ptr<VLBackgroundTask>;

    PostListSupport() = delete;

    template<class Screen>
    static void addRefreshing(TableView& table, std::weak_ptr<Screen> weak)
    {
        table.addHeader([weak] {
            if (auto self = weak.lock())
                self->tableHeaderRefresh();
        });
        table.addFooter([weak] {
            if (auto self = weak.lock())
                self->tableFooterLoad();
        });
    }

    // A control action that calls `method` with the button while the screen lives.
    template<class Screen>
    static std::function<void(Control&)> action(std::weak_ptr<Screen> weak, void (Screen::*method)(Button&))
    {
        return [weak, method](Control& sender) {
            if (auto self = weak.lock())
                (self.get()->*method)(static_cast<Button&>(sender));
        };
    }

    // What a queue report means for the pending rows of `taskType`.
    enum class Report { Ignored, Failed, Done };
    // A failure marks its task failed; a success drops its task (`dropped` tells whether one was).
    static Report followReport(std::vector<TaskPtr>& tasks, long taskType, const Json& object, bool* dropped = nullptr);
    // Sends a failed task again and clears its mark; false for any other task.
    static bool resend(const TaskPtr& task);
    // The card that asks before dropping a pending publication: `left` (true) or the right button
    // confirms; then the task leaves `tasks` of the screen that `tasksOf` gives and the queue, and
    // `done` runs.
    static void confirmTaskDelete(const TaskPtr& task, const std::optional<std::string>& title, const std::string& text,
        const std::string& leftTitle, const std::string& rightTitle, bool left,
        std::function<std::vector<TaskPtr>*()> tasksOf, std::function<void()> done);

    // The request context of a row taken out at `index`, and the row and where it goes back among
    // `rows`: none when a row of `rows` already shows that post (a page asked since brought it back).
    static Json deletedRow(const Json& row, std::size_t index);
    static std::optional<std::pair<Json, std::size_t>> rowToRestore(const Json& context, const Json& rows, const char* idKey);

    // The id of the row of `rows` whose delete in the app's ledger of sends (`deleteKey` of its
    // `idKey`) is `key`: none when no row shown is that post.
    static std::optional<Json> rowOfDelete(const std::string& key, const Json& rows, const char* idKey,
        std::string (*deleteKey)(const Json&));
};

}
