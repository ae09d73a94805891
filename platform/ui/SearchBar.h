// SearchBar: a one-line search field with a magnifier, an optional cancel button at its right and a
// search key. It tells its delegate when editing begins and ends, each change of the text (typing or
// the clear button; setText by code tells nothing), the search key and the cancel button. Tests type
// into searchField() and press with tapSearchKey and tapCancelButton.
//
//     bar->setDelegate(screen);
//     bar->setShowsCancelButton(true, true);
//     bar->cancelButton()->setTitleColor(Color::rgb(128, 128, 128), ControlState::Normal);
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace vorlo {

class Image;
class SearchBar;

struct SearchBarDelegate {
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) { }
    virtual void searchBarTextDidEndEditing(SearchBar&) { }
    virtual void searchBarTextDidChange(SearchBar&, const std::string& /*searchText*/) { }
    virtual void searchBarSearchButtonClicked(SearchBar&) { }
    virtual void searchBarCancelButtonClicked(SearchBar&) { }
};

class SearchBar : public View {
public:
    explicit SearchBar(const Rect& frame = {});
    ~SearchBar() override;

    const std::string& text() const { return m_field->text(); }
    // Set by code: the delegate is not told, as the platform does.
    void setText(std::string text) { m_field->setText(std::move(text)); }
    const std::string& placeholder() const { return m_field->placeholder(); }
    void setPlaceholder(std::string placeholder) { m_field->setPlaceholder(std::move(placeholder)); }
    std::shared_ptr<SearchBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { m_delegate = std::move(delegate); }

    bool showsCancelButton() const { return m_showsCancelButton; }
    // The field narrows to make room for the button; animated, over 0.25 seconds.
    void setShowsCancelButton(bool shows, bool animated = false);
    // The bar's grey when none is set; an empty or clear image leaves the bar clear.
    const std::shared_ptr<Image>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<Image> image);

    const std::shared_ptr<TextField>& searchField() const { return m_field; }
    const std::shared_ptr<Button>& cancelButton() const { return m_cancelButton; }

    bool isEditing() const { return m_field->isEditing(); }
    bool becomeFirstResponder() override { return m_field->becomeFirstResponder(); }
    bool resignFirstResponder() override { return m_field->resignFirstResponder(); }
    bool isFirstResponder() const override { return m_field->isFirstResponder(); }

    // The keyboard's search key while editing: tells the delegate; answers whether it was pressed.
    bool tapSearchKey() { return m_field->tapReturnKey(); }
    // A tap on the cancel button while it shows: tells the delegate; answers whether it was pressed.
    bool tapCancelButton();

    std::string debugText() const override { return text(); }
    // The background (grey, or the image); the field and the button draw themselves.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

protected:
    void layoutSubviews() override;

private:
    class FieldDelegate;
    Rect fieldFrame() const;

    std::shared_ptr<TextField> m_field { std::make_shared<TextField>() };
    std::shared_ptr<Button> m_cancelButton { Button::buttonWithType(ButtonType::System) };
    std::shared_ptr<FieldDelegate> m_fieldDelegate;
    std::weak_ptr<SearchBarDelegate> m_delegate;
    std::shared_ptr<Image> m_backgroundImage;
    bool m_showsCancelButton { false };
};

}
