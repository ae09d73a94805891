// TableViewCell: one row of a table: a content view holding the image view and the text and detail
// labels of its style, an accessory, a selection style and the reuse identifier it is dequeued by.
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <string>

namespace vorlo {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray };

class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    TableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }

    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    const std::shared_ptr<Label>& textLabel() const { return m_textLabel; }
    // None for the default style.
    const std::shared_ptr<Label>& detailTextLabel() const { return m_detailTextLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    TableViewCellAccessory accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessory type);
    const std::shared_ptr<View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }
    const std::shared_ptr<View>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> view) { m_selectedBackgroundView = std::move(view); }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated);
    void setSelected(bool selected) { setSelected(selected, false); }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);

    // Called before the table hands the cell out again from its reuse pool.
    virtual void prepareForReuse() { }

    std::string debugText() const override;
    // The selected or highlighted row's grey (or blue), the accessory's chevron or checkmark and the
    // table's separator line at the row's foot.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

protected:
    void layoutSubviews() override;

private:
    void layoutLabels(const Rect& area);

    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView { std::make_shared<View>() };
    std::shared_ptr<Label> m_textLabel { std::make_shared<Label>() };
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView { std::make_shared<ImageView>() };
    TableViewCellAccessory m_accessoryType { TableViewCellAccessory::None };
    std::shared_ptr<View> m_accessoryView;
    TableViewCellSelectionStyle m_selectionStyle { TableViewCellSelectionStyle::Blue };
    std::shared_ptr<View> m_selectedBackgroundView;
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_editing { false };
};

}
