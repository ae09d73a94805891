// ChatRowBuilder: makes the chat screen's rows from messages on its work queue: a time row before a
// message more than 60 seconds (either way) from the last time row placed, then the message's row.
// The last time row's date is its own state, so that queued work never holds the screen.
#pragma once

#include "chat/conversation/MessageModel.h"
#include "platform/foundation/Date.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorlo {

class ChatRowBuilder {
public:
    // A time row is its text; a message row its model.
    using Row = std::variant<std::string, std::shared_ptr<MessageModel>>;

    static constexpr double kTimeRowGapSeconds = 60;

    // Thread-safe.
    std::vector<Row> formatMessages(const std::vector<std::shared_ptr<ImMessage>>& messages);
    std::vector<Row> formatMessage(const std::shared_ptr<ImMessage>& message);
    // The next message gets a time row (an empty date reads as 1970).
    void resetChatTagDate();
    std::optional<Date> chatTagDate() const;

private:
    mutable std::mutex m_mutex;
    std::optional<Date> m_chatTagDate;
};

}
