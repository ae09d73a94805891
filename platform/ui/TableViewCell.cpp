/*
 * Lays out and paints one table row. The constructor builds the subviews for a style that then
 * stays fixed; layoutSubviews takes the accessory's width off the right edge, then the image's off
 * the left, and layoutLabels divides what remains according to the style. The built-in accessory
 * marks and the separator are not views: drawRect strokes them, taking the separator's look from
 * the table that directly holds the cell.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/TableView.h"

#include "platform/media/Image.h"

#include <algorithm>

namespace vorlo {

namespace {

constexpr double kMargin = 15;
// Strip kept free for a drawn accessory mark. The checkmark's path reaches 15 + 14 = 29 in from
// the right edge, so it stays clear of the content view.
constexpr double kAccessoryWidth = 33;

}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect { 0, 0, 320, 44 })
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
    setBackgroundColor(Color::whiteColor());
    m_contentView->setFrame(bounds());
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_contentView);
    m_contentView->addSubview(m_imageView);
    m_contentView->addSubview(m_textLabel);
    // Only the other styles own a detail label; since the style has no setter, layoutLabels can
    // dereference the label in their cases without a check.
    if (style != TableViewCellStyle::Default) {
        m_detailTextLabel = std::make_shared<Label>();
        bool grey = style == TableViewCellStyle::Value1 || style == TableViewCellStyle::Subtitle;
        m_detailTextLabel->setTextColor(grey ? Color::rgb(142, 142, 147) : Color::black());
        m_detailTextLabel->setFont(Font::systemFont(style == TableViewCellStyle::Subtitle ? 12 : 17));
        m_contentView->addSubview(m_detailTextLabel);
    }
    if (style == TableViewCellStyle::Value2) {
        m_textLabel->setFont(Font::boldSystemFont(12));
        m_textLabel->setTextColor(Color::rgb(0, 122, 255));
        m_textLabel->setTextAlignment(TextAlignment::Right);
    }
}

void TableViewCell::setAccessoryType(TableViewCellAccessory type)
{
    m_accessoryType = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    // The old view has to leave the cell first, or it would stay on as a subview after the pointer
    // is replaced.
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    if (m_accessoryView)
        addSubview(m_accessoryView);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    // The selection style is read at the moment of the call, so set it before selecting.
    m_textLabel->setHighlighted(selected && m_selectionStyle != TableViewCellSelectionStyle::None);
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
}

void TableViewCell::setEditing(bool editing, bool)
{
    m_editing = editing;
    setNeedsLayout();
}

std::string TableViewCell::debugText() const
{
    return m_textLabel->text();
}

void TableViewCell::layoutSubviews()
{
    double accessory = 0;
    if (m_accessoryView) {
        // The view keeps its own size. One 20 wide in a 320 wide cell lands at x 285 and takes up
        // 35, so the content view ends exactly where it begins.
        Size size = m_accessoryView->bounds().size;
        m_accessoryView->setFrame({ bounds().width() - kMargin - size.width, (bounds().height() - size.height) / 2, size.width, size.height });
        accessory = size.width + kMargin;
    } else if (m_accessoryType != TableViewCellAccessory::None) {
        accessory = kAccessoryWidth;
    }
    m_contentView->setFrame({ 0, 0, bounds().width() - accessory, bounds().height() });
    Rect area = m_contentView->bounds();
    double x = kMargin;
    if (auto image = m_imageView->image()) {
        Size size = image->size();
        m_imageView->setFrame({ kMargin, (area.height() - size.height) / 2, size.width, size.height });
        x = kMargin + size.width + kMargin;
    } else {
        // A reused cell may still have the frame of an earlier image, so it is emptied.
        m_imageView->setFrame({});
    }
    // With a drawn mark a 320 wide cell has 287 of content; a 30 wide image moves the labels to x
    // 60 and leaves them 212. The width stops at zero in narrow cells.
    layoutLabels({ x, 0, std::max(0.0, area.width() - x - kMargin), area.height() });
}

void TableViewCell::layoutLabels(const Rect& area)
{
    auto fit = [](const std::shared_ptr<Label>& label) {
        Size size = label->sizeThatFits({ 0, 0 });
        return size;
    };
    Size text = fit(m_textLabel);
    switch (m_style) {
    case TableViewCellStyle::Default:
        m_textLabel->setFrame(area);
        break;
    case TableViewCellStyle::Subtitle: {
        Size detail = fit(m_detailTextLabel);
        // Centres both lines as one block: heights of 20 and 15 in a 44 high row give a top of
        // 4.5, with the detail at 24.5.
        double top = (area.height() - text.height - detail.height) / 2;
        m_textLabel->setFrame({ area.x(), top, area.width(), text.height });
        m_detailTextLabel->setFrame({ area.x(), top + text.height, area.width(), detail.height });
        break;
    }
    case TableViewCellStyle::Value1: {
        Size detail = fit(m_detailTextLabel);
        // The detail text gets its width first and the main text only the rest: in 257, a detail
        // of 100 leaves 157.
        double detailWidth = std::min(detail.width, area.width());
        m_detailTextLabel->setFrame({ area.maxX() - detailWidth, (area.height() - detail.height) / 2, detailWidth, detail.height });
        m_textLabel->setFrame({ area.x(), (area.height() - text.height) / 2, std::max(0.0, area.width() - detailWidth), text.height });
        break;
    }
    case TableViewCellStyle::Value2: {
        // A fixed column of up to 67 for the right-aligned text, then a gap of 6 before the
        // detail.
        double split = std::min(area.width(), 67.0);
        m_textLabel->setFrame({ area.x(), 0, split, area.height() });
        m_detailTextLabel->setFrame({ area.x() + split + 6, 0, std::max(0.0, area.width() - split - 6), area.height() });
        break;
    }
    }
}

void TableViewCell::drawRect(cairo_t* cr, const Rect& rect) const
{
    if ((m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None && !m_selectedBackgroundView) {
        Drawing::fillRect(cr, rect, m_selectionStyle == TableViewCellSelectionStyle::Blue ? Color::rgb(217, 217, 217) : Color::rgb(217, 217, 217));
    }
    if (!m_accessoryView && m_accessoryType != TableViewCellAccessory::None) {
        double x = rect.maxX() - kMargin, y = rect.midY();
        if (m_accessoryType == TableViewCellAccessory::Checkmark) {
            cairo_move_to(cr, x - 14, y);
            cairo_line_to(cr, x - 9, y + 5);
            cairo_line_to(cr, x, y - 6);
            Drawing::setColor(cr, tintColor());
            cairo_set_line_width(cr, 2);
        } else {
            cairo_move_to(cr, x - 8, y - 6.5);
            cairo_line_to(cr, x - 1.5, y);
            cairo_line_to(cr, x - 8, y + 6.5);
            Drawing::setColor(cr, Color::rgb(199, 199, 204));
            cairo_set_line_width(cr, 2);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // A cell whose direct superview is not a table draws no separator.
    auto table = std::dynamic_pointer_cast<TableView>(superview());
    if (table && table->separatorStyle() != TableViewCellSeparatorStyle::None) {
        double line = Drawing::hairline(cr);
        const EdgeInsets& inset = table->separatorInset();
        Drawing::strokeLine(cr, { rect.x() + inset.left, rect.maxY() - line }, { rect.maxX() - inset.right, rect.maxY() - line }, line,
            table->separatorColor());
    }
}

}
