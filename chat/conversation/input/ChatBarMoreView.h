// ChatBarMoreView: the more panel under the chat's input bar, with the photo-library and camera
// buttons in the first two of four slots. Type 0 (one-to-one chats) is 150 high, type 1 (group chats
// and the bar's own panel) 80; any other type keeps its height.
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace vorlo {

class Button;
class ChatBarMoreView;

struct ChatBarMoreViewDelegate {
    virtual ~ChatBarMoreViewDelegate() = default;
    virtual void moreViewPhotoAction(ChatBarMoreView&) { }
    virtual void moreViewTakePicAction(ChatBarMoreView&) { }
    virtual void moreViewLocationAction(ChatBarMoreView&) { }
    virtual void moreViewVideoAction(ChatBarMoreView&) { }
    virtual void moreViewAudioCallAction(ChatBarMoreView&) { }
    virtual void moreViewVideoCallAction(ChatBarMoreView&) { }
};

class ChatBarMoreView : public View {
public:
    enum Type { ChatOneToOne = 0, ChatGroup = 1 };

    ChatBarMoreView(const Rect& frame, int type);

    std::shared_ptr<ChatBarMoreViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ChatBarMoreViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<Button>& photoButton() const { return m_photoButton; }
    const std::shared_ptr<Button>& takePicButton() const { return m_takePicButton; }

private:
    std::weak_ptr<ChatBarMoreViewDelegate> m_delegate;
    std::shared_ptr<Button> m_photoButton;
    std::shared_ptr<Button> m_takePicButton;
};

}
