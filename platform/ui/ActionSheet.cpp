#include "platform/ui/ActionSheet.h"

#include "platform/ui/View.h"

namespace vorlo {

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
    std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : ModalButtons(std::move(delegate))
    , m_title(std::move(title))
{
    if (!destructiveButtonTitle.empty())
        m_destructiveIndex = addButton(std::move(destructiveButtonTitle));
    for (auto& other : otherButtonTitles)
        addButton(std::move(other));
    if (!cancelButtonTitle.empty())
        setCancelButtonIndex(addButton(std::move(cancelButtonTitle)));
}

void ActionSheet::showInView(const std::shared_ptr<View>& view)
{
    m_view = view;
    markShown();
}

}
