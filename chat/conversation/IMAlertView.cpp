/*
 * Wraps the system alert so that a caller passes a completion instead of writing a delegate. The
 * alert serves as its own delegate: the factory builds it and connects it to itself, and a button
 * press then comes back through the delegate callback to the stored completion.
 */
#include "chat/conversation/IMAlertView.h"

namespace vorlo {

IMAlertView::IMAlertView(const std::string& title, const std::string& message, Completion completion,
    const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : AlertView(title, message, {}, cancelButtonTitle, otherButtonTitles)
    , m_completion(std::move(completion))
{
}

std::shared_ptr<IMAlertView> IMAlertView::make(const std::string& title, const std::string& message,
    Completion completion, const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
{
    auto alert = std::make_shared<IMAlertView>(title, message, std::move(completion), cancelButtonTitle, otherButtonTitles);
    // An object has no shared_ptr to itself while it is being constructed, so the connection is
    // made here; an alert built directly gets no delegate from its constructor.
    alert->setDelegate(std::static_pointer_cast<AlertViewDelegate>(alert));
    return alert;
}

std::shared_ptr<IMAlertView> IMAlertView::showAlertWithTitle(const std::string& title, const std::string& message,
    Completion completion, const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
{
    if (cancelButtonTitle.empty() && otherButtonTitles.empty())
        return nullptr;
    auto alert = make(title, message, std::move(completion), cancelButtonTitle, otherButtonTitles);
    alert->show();
    return alert;
}

void IMAlertView::clickedButtonAtIndex(AlertView&, int buttonIndex)
{
    // Calling an empty std::function throws, so an alert without a completion ignores the press.
    if (m_completion)
        m_completion(buttonIndex, *this);
}

}
