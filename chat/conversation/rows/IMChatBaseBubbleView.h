// IMChatBaseBubbleView: the bubble of a message row: a stretchable background (the sender's or the
// receiver's, with its tail on the side of the head image) and the content rectangle inside it.
// A tap anywhere on it calls bubbleViewPressed, which each kind of bubble replaces with its own
// router event.
#pragma once

#include "chat/conversation/MessageModel.h"
#include "platform/ui/View.h"

#include <memory>

namespace vorlo {

class ImageView;

class IMChatBaseBubbleView : public View {
public:
    // The content's insets: 8 on every side, 5 more on the tail's side.
    static constexpr double kInset = 8;
    static constexpr double kTail = 5;

    explicit IMChatBaseBubbleView(const Rect& frame = {});

    const std::shared_ptr<MessageModel>& model() const { return m_model; }
    virtual void setModel(std::shared_ptr<MessageModel> model);
    const std::shared_ptr<ImageView>& backImageView() const { return m_backImageView; }

    // The rectangle the content fills, in the bubble's bounds.
    Rect contentRect() const;

    // A tap at `point` (bounds coordinates).
    virtual void bubbleViewPressed(Point point);

protected:
    // The tap is attached once the bubble is in a view tree: a view being made is not yet shared,
    // and a recogniser attached then would have no view to tap.
    void didMoveToSuperview() override;
    // Sends `eventName` with the model under "message".
    void routeWithModel(std::string_view eventName) const;

private:
    std::shared_ptr<MessageModel> m_model;
    std::shared_ptr<ImageView> m_backImageView;
    bool m_tapAttached { false };
};

}
