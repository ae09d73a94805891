/*
 * Builds a grid of buttons and forwards their taps to a weakly held delegate. The constructor only
 * fetches the faces; no button exists until loadFacialView runs, and it must run again after a
 * resize because the cells are computed from the bounds at that time.
 */
#include "chat/conversation/input/FacialView.h"

#include "chat/ChatStrings.h"
#include "chat/conversation/input/Emoji.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"

namespace vorlo {

FacialView::FacialView(const Rect& frame)
    : View(frame)
    , m_faces(Emoji::allEmoji())
{
}

void FacialView::loadFacialView(int, Size)
{
    // Clears the previous layout, so a repeated call does not stack buttons.
    for (auto subview : subviews())
        subview->removeFromSuperview();
    double a = bounds().width() / kColumns;
    double b = bounds().height() / kRows;
    auto weakSelf = std::weak_ptr<View>(weak_from_this());
    // The actions hold the view weakly: a button owned by the view would otherwise keep its owner
    // alive in a cycle.
    auto self = [weakSelf] { return std::static_pointer_cast<FacialView>(weakSelf.lock()); };

    auto remove = std::make_shared<Button>(ButtonType::Custom, Rect { 7 * a, 4 * b, a, b });
    remove->setImage(Image::imageNamed("faceDelete"), ControlState::Normal);
    remove->setTag(kDeleteTag);
    remove->addTarget([self](Control&) {
        if (auto view = self(); view && view->delegate())
            view->delegate()->deleteSelected({});
    }, ControlEvent::TouchUpInside, this);
    addSubview(remove);

    // Ten points wider than a cell, reaching into column 5. With 40-point cells it spans 230 to
    // 280, ending where the delete button begins.
    m_sendButton = std::make_shared<Button>(ButtonType::Custom, Rect { 6 * a - 10, 4 * b + 5, a + 10, b - 10 });
    m_sendButton->setTitle(chatString("send"), ControlState::Normal);
    m_sendButton->setBackgroundColor(Color::rgb(10, 82, 104));
    m_sendButton->addTarget([self](Control&) {
        if (auto view = self(); view && view->delegate())
            view->delegate()->sendFace();
    }, ControlEvent::TouchUpInside, this);
    addSubview(m_sendButton);

    for (std::size_t d = 0; d < m_faces.size(); ++d) {
        // Fills row by row: index 34, the last of 35, lands in column 2 of row 4, clear of the
        // send and delete buttons.
        double column = static_cast<double>(d % kColumns);
        double row = static_cast<double>(d / kColumns);
        auto face = std::make_shared<Button>(ButtonType::Custom, Rect { a * column, b * row, a, b });
        face->setTitle(m_faces[d], ControlState::Normal);
        // The platform's colour emoji come through the system font's fallback faces.
        face->titleLabel()->setFont(Font::systemFont(29));
        face->setTitleColor(Color::rgb(64, 64, 64), ControlState::Normal);
        face->setBackgroundColor(Color::clear());
        face->setTag(static_cast<int>(d));
        // The face text is copied into the action, so a tap does not depend on m_faces.
        face->addTarget([self, text = m_faces[d]](Control&) {
            if (auto view = self(); view && view->delegate())
                view->delegate()->selectedFacialView(text);
        }, ControlEvent::TouchUpInside, this);
        addSubview(face);
    }
}

}
