// IMChatViewCell: a message row: the base row with the kind's bubble and, on the user's own
// messages, the send state beside the bubble: a spinner while delivering, the failed-send button
// (pending or failed), or "已读" once the peer has read a delivered message. Its height comes from
// the class operation tableView(…), which asks the kind's bubble class.
#pragma once

#include "chat/conversation/rows/IMChatViewBaseCell.h"
#include "platform/ui/IndexPath.h"

namespace vorlo {

class ActivityIndicatorView;
class Button;
class TableView;

class IMChatViewCell : public IMChatViewBaseCell {
public:
    static constexpr double kStateSize = 20;
    static constexpr double kMinimumHeight = 50;
    static constexpr double kGroupReceivedMinimumHeight = 70;
    static constexpr double kRowPadding = 8;

    IMChatViewCell(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier);

    // The row height for the model (the table and index path are not used).
    static double tableView(TableView* tableView, const IndexPath& indexPath, const MessageModel& model);
    static double bubbleViewHeightForMessageModel(const MessageModel& model);
    // A new bubble of the model's kind, or none for a kind outside 1 to 5.
    static std::shared_ptr<IMChatBaseBubbleView> bubbleViewForMessageModel(const MessageModel& model);

    bool canBecomeFirstResponder() const override { return true; }

    const std::shared_ptr<ActivityIndicatorView>& activtiy() const { return m_activtiy; }
    const std::shared_ptr<View>& activityView() const { return m_activityView; }
    const std::shared_ptr<Button>& retryButton() const { return m_retryButton; }
    const std::shared_ptr<Label>& hasRead() const { return m_hasRead; }

protected:
    void layoutSubviews() override;

private:
    void layoutSendState();

    std::shared_ptr<ActivityIndicatorView> m_activtiy;
    std::shared_ptr<View> m_activityView;
    std::shared_ptr<Button> m_retryButton;
    std::shared_ptr<Label> m_hasRead;
};

}
