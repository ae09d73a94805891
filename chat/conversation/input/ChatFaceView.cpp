/*
 * Holds the page of faces and stands between it and the input bar: it is the page's delegate and
 * translates each callback into one for its own delegate. Without a delegate, choices are dropped.
 */
#include "chat/conversation/input/ChatFaceView.h"

#include <algorithm>

namespace vorlo {

ChatFaceView::ChatFaceView(const Rect& frame)
    : View(frame)
    , m_facialView(std::make_shared<FacialView>(Rect { 5, 5, frame.width() - 10, frame.height() - 10 }))
{
    addSubview(m_facialView);
}

// Can run again when the view is moved; a page that already has subviews is not loaded twice.
void ChatFaceView::didMoveToSuperview()
{
    // The page reaches this view weakly, which needs it held: lay it out once it is in the tree.
    if (m_facialView->subviews().empty()) {
        // shared_from_this needs an owning shared_ptr, so this cannot be done in the constructor.
        m_facialView->setDelegate(std::dynamic_pointer_cast<FacialViewDelegate>(shared_from_this()));
        m_facialView->loadFacialView(1, { 30, 30 });
    }
}

bool ChatFaceView::stringIsFace(const std::string& string) const
{
    const auto& faces = m_facialView->faces();
    return std::find(faces.begin(), faces.end(), string) != faces.end();
}

void ChatFaceView::selectedFacialView(const std::string& face)
{
    if (auto d = delegate())
        d->selectedFacialView(std::optional<std::string>(face), false);
}

// The page's string is ignored; a delete is passed on as no face with the flag true.
void ChatFaceView::deleteSelected(const std::string&)
{
    if (auto d = delegate())
        d->selectedFacialView(std::optional<std::string>(), true);
}

void ChatFaceView::sendFace()
{
    if (auto d = delegate())
        d->sendFace();
}

}
