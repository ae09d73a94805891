// FacialView: the face panel's one page: the 35 faces in 8 columns and 5 rows, the delete button in
// the bottom-right cell and the send button beside it.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;

struct FacialViewDelegate {
    virtual ~FacialViewDelegate() = default;
    virtual void selectedFacialView(const std::string& /*face*/) { }
    virtual void deleteSelected(const std::string& /*face*/) { }
    virtual void sendFace() { }
};

class FacialView : public View {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 5;
    static constexpr int kDeleteTag = 10000;

    explicit FacialView(const Rect& frame = {});

    const std::vector<std::string>& faces() const { return m_faces; }
    std::shared_ptr<FacialViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<FacialViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Lays the buttons out over the view's frame; neither argument changes the layout.
    void loadFacialView(int page, Size size);

    const std::shared_ptr<Button>& sendButton() const { return m_sendButton; }

private:
    std::vector<std::string> m_faces;
    std::weak_ptr<FacialViewDelegate> m_delegate;
    std::shared_ptr<Button> m_sendButton;
};

}
