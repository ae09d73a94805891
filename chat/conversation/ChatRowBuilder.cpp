/*
 * Turns messages into chat rows, putting a time row before a message that lies far enough from the
 * last time shown. That time is kept in m_chatTagDate between calls, so the result depends on the
 * order of the messages until resetChatTagDate clears it.
 */
#include "chat/conversation/ChatRowBuilder.h"

#include "chat/conversation/MessageModelManager.h"
#include "chat/DateCategory.h"

#include <cmath>

namespace vorlo {

std::vector<ChatRowBuilder::Row> ChatRowBuilder::formatMessage(const std::shared_ptr<ImMessage>& message)
{
    std::vector<Row> rows;
    Date date = DateCategory::dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(message->timestamp));
    bool timeRow = false;
    {
        std::lock_guard lock(m_mutex);
        Date tag = m_chatTagDate.value_or(Date(0));
        // Measured from the last time row, not the last message: for a gap G and no tag yet,
        // messages at T, T+0.6G and T+1.2G put time rows before the first and third.
        if (std::fabs(date.secondsSince(tag)) > kTimeRowGapSeconds) {
            timeRow = true;
            m_chatTagDate = date;
        }
    }
    if (timeRow)
        rows.emplace_back(DateCategory::formattedTime(date));
    rows.emplace_back(MessageModelManager::modelWithMessage(message));
    return rows;
}

std::vector<ChatRowBuilder::Row> ChatRowBuilder::formatMessages(const std::vector<std::shared_ptr<ImMessage>>& messages)
{
    std::vector<Row> rows;
    rows.reserve(messages.size() * 2);
    for (const auto& message : messages) {
        auto made = formatMessage(message);
        rows.insert(rows.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    }
    return rows;
}

void ChatRowBuilder::resetChatTagDate()
{
    std::lock_guard lock(m_mutex);
    m_chatTagDate.reset();
}

std::optional<Date> ChatRowBuilder::chatTagDate() const
{
    std::lock_guard lock(m_mutex);
    return m_chatTagDate;
}

}
