// IMChatViewBaseCell: the common part of a message row: the round head image (with its tap event)
// and, in group conversations, the sender's name under it. Router events from the bubble pass
// through it unchanged.
#pragma once

#include "chat/conversation/MessageModel.h"
#include "chat/conversation/ResponderRouter.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class IMChatBaseBubbleView;
class ImageView;
class Label;

class IMChatViewBaseCell : public TableViewCell, public RouterEventTaker {
public:
    static constexpr double kHeadSize = 40;
    static constexpr double kHeadTop = 8;
    static constexpr double kHeadMargin = 5;
    static constexpr double kBubbleGap = 5;
    static constexpr double kNameHeight = 20;

    IMChatViewBaseCell(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier);

    // "MessageCell" + "Sender" or "Receiver" + the kind's word ("Text", "Image", …; none for others).
    static std::string cellIdentifierForMessageModel(const MessageModel& model);

    const std::shared_ptr<MessageModel>& messageModel() const { return m_messageModel; }
    virtual void setMessageModel(std::shared_ptr<MessageModel> model);
    const std::shared_ptr<ImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<IMChatBaseBubbleView>& bubbleView() const { return m_bubbleView; }

    void routerEventWithName(const std::string& eventName, const RouterUserInfo& userInfo) override;

protected:
    void layoutSubviews() override;
    void setBubbleView(std::shared_ptr<IMChatBaseBubbleView> bubble);

private:
    std::shared_ptr<MessageModel> m_messageModel;
    std::shared_ptr<ImageView> m_headImageView;
    std::shared_ptr<Label> m_nameLabel;
    std::shared_ptr<IMChatBaseBubbleView> m_bubbleView;
};

}
