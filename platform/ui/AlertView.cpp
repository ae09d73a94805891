#include "platform/ui/AlertView.h"

namespace vorlo {

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
    std::vector<std::string> otherButtonTitles)
    : ModalButtons(std::move(delegate))
    , m_title(std::move(title))
    , m_message(std::move(message))
{
    if (!cancelButtonTitle.empty())
        setCancelButtonIndex(addButton(std::move(cancelButtonTitle)));
    for (auto& other : otherButtonTitles)
        addButton(std::move(other));
}

}
