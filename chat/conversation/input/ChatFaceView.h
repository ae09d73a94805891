// ChatFaceView: the face panel under the chat's input bar: it holds the page of faces and hands its
// choices on to the input bar as a face, a delete or a send.
#pragma once

#include "chat/conversation/input/FacialView.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

struct ChatFaceDelegate : FacialViewDelegate {
    // A face, or none with isDelete for the delete button.
    virtual void selectedFacialView(const std::optional<std::string>& /*face*/, bool /*isDelete*/) { }
    using FacialViewDelegate::selectedFacialView;
};

class ChatFaceView : public View, public FacialViewDelegate {
public:
    explicit ChatFaceView(const Rect& frame = {});

    std::shared_ptr<ChatFaceDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ChatFaceDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<FacialView>& facialView() const { return m_facialView; }

    // True when the string is one of the 35 faces.
    bool stringIsFace(const std::string& string) const;

    void selectedFacialView(const std::string& face) override;
    void deleteSelected(const std::string& face) override;
    void sendFace() override;

protected:
    void didMoveToSuperview() override;

private:
    std::shared_ptr<FacialView> m_facialView;
    std::weak_ptr<ChatFaceDelegate> m_delegate;
};

}
