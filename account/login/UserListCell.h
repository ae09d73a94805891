// UserListCell: one saved account in the login screen's list, 60 points high: the account's
// picture under its frame, the name, the role or the child's relation, and the delete button.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;

class UserListCell : public TableViewCell {
public:
    static constexpr const char* identifier = "userListCell";

    explicit UserListCell(std::string reuseIdentifier = identifier);

    // Fills the row from a saved-account entry.
    void showEntry(const Json& entry);
    // The row's title and subtitle for an entry.
    static std::string titleFor(const Json& entry);
    static std::string subtitleFor(const Json& entry);

    const std::shared_ptr<ImageView>& logoImage() const { return m_logoImage; }
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<Label>& subtitleLabel() const { return m_subtitleLabel; }
    const std::shared_ptr<Button>& deleteUserBtn() const { return m_deleteUserBtn; }

private:
    std::shared_ptr<ImageView> m_logoImage;
    std::shared_ptr<ImageView> m_logoFrame;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_subtitleLabel;
    std::shared_ptr<Button> m_deleteUserBtn;
};

}
