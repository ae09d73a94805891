/*
 * Builds its subviews once and then takes one record after another as the table reuses it. Both
 * data methods fill the two text lines, end in the shared avatar and call step, and leave the
 * placing of the parts to the next layout pass. The buttons get no action here; the list that
 * makes the cell attaches them.
 */
#include "chat/contacts/ContactsCell.h"

#include "chat/contacts/ContactRecord.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"

namespace vorlo {

ContactsCell::ContactsCell()
    : TableViewCell(TableViewCellStyle::Default, reuseId)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setFrame({ 0, 0, Screen::main().size().width, rowHeight });
    logo = std::make_shared<ImageView>(Image::imageNamed("user-logo"));
    // 12.5 points above and below the 45-point picture fill the 70-point row.
    logo->setFrame({ 10, 12.5, 45, 45 });
    logo->layer()->setCornerRadius(logo->frame().width() / 2);
    logo->setClipsToBounds(true);
    logo->layer()->setBorderWidth(2);
    logo->setContentMode(ContentMode::ScaleAspectFill);
    name = std::make_shared<Label>();
    name->setFont(Font::systemFont(15));
    relation = std::make_shared<Label>();
    relation->setFont(Font::systemFont(13));
    relation->setTextColor(Color::white(0.5));
    btnCall = std::make_shared<Button>(ButtonType::Custom);
    btnCall->setImage(Image::imageNamed("txl_icon02"), ControlState::Normal);
    btnMessage = std::make_shared<Button>(ButtonType::Custom);
    btnMessage->setImage(Image::imageNamed("msg-icon"), ControlState::Normal);
    m_line = std::make_shared<View>();
    m_line->setBackgroundColor(Color::rgb(230, 230, 230));
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(logo), std::shared_ptr<View>(name), std::shared_ptr<View>(relation),
             std::shared_ptr<View>(btnCall), std::shared_ptr<View>(btnMessage), m_line })
        contentView()->addSubview(view);
}

// Border colour, picture and call icon are set for each record, also when a field is empty, so
// nothing of the contact shown before stays in a reused cell.
void ContactsCell::showAvatarAndCall(const Json& record, const std::string& number)
{
    logo->layer()->setBorderColor(UITool::colorByLevel(json::integerValue(record, "level")));
    const std::string path = ContactRecord::text(record, "logoUrl");
    logo->setImageWithURL(path.empty() ? std::string {} : UserInfo::getImgUrl(path), Image::imageNamed("user-logo"));
    // An empty number changes the icon but leaves the button active; in the list the tap then
    // leads to the toast of makeCall.
    btnCall->setImage(Image::imageNamed(number.empty() ? "txl_icon03" : "txl_icon02"), ControlState::Normal);
    // m_nameDrop takes effect in layoutSubviews, so a layout pass has to be requested after it
    // changes.
    setNeedsLayout();
}

void ContactsCell::setTeacherData(const Json& record)
{
    m_nameDrop = 0;
    name->setText(ContactRecord::text(record, "name"));
    relation->setText(ContactRecord::text(record, "role"));
    showAvatarAndCall(record, ContactRecord::text(record, "phone"));
}

void ContactsCell::setData(const Json& record)
{
    const std::string baby = ContactRecord::text(record, "babyName");
    if (UserInfo::sharedUserInfo()->isVirtualSchoolAccount && baby.empty()) {
        name->setText(ContactRecord::text(record, "nickname"));
        relation->setText({});
        // With the second line empty the name moves from 14 down to 24, near the middle of the
        // 70-point row.
        m_nameDrop = 10;
    } else {
        name->setText(baby);
        relation->setText(ContactRecord::guardianTitle(record));
        m_nameDrop = 0;
    }
    showAvatarAndCall(record, ContactRecord::text(record, "tel"));
}

void ContactsCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double width = bounds().width();
    // The text ends at 65 + width - 175 = width - 110, 10 points before the call button.
    name->setFrame({ 65, 14 + m_nameDrop, width - 175, 20 });
    relation->setFrame({ 65, 38, width - 175, 18 });
    btnCall->setFrame({ width - 100, 20, 30, 30 });
    btnMessage->setFrame({ width - 54, 18, 34, 34 });
    m_line->setFrame({ 10, bounds().height() - 0.5, width - 10, 0.5 });
}

}
