// InfoListCell: one card of the information list: the push's time above a white card of one to
// four articles of one window, the first with a large picture and its title over it, the others
// as a title beside a small picture. Each item's button is its tap target. Items beyond the
// group's size are collapsed to no height.
//
//     auto cell = InfoListCell::fromNib();
//     cell->hideThirdItem();
#pragma once

#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>

namespace vorlo {

class Button;
class ImageView;
class Label;

class InfoListCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "InfoListCell";
    static constexpr int imageTagBase = 1000;
    static constexpr int labelTagBase = 2000;
    // A row of n articles is 186 + 56 × n high.
    static constexpr double rowHeightBase = 186;
    static constexpr double itemHeight = 56;
    static double rowHeight(std::size_t items) { return rowHeightBase + itemHeight * double(items); }

    explicit InfoListCell(std::string reuseIdentifier = kNibName);

    // Registers the builder of the layout "InfoListCell" (once).
    static void registerLayout();
    static std::shared_ptr<InfoListCell> fromNib();
    // Clips the four pictures to their bounds.
    void awakeFromNib();
    // Puts every item back (a reused cell), before the group's size collapses some.
    void showAllItems();
    void hideSecondItem();
    void hideThirdItem();
    void hideFourthItem();
    // The item's views by index 0 to 3.
    std::shared_ptr<ImageView> itemImage(std::size_t index) const;
    std::shared_ptr<Label> itemLabel(std::size_t index) const;
    std::shared_ptr<Button> itemButton(std::size_t index) const;

    std::shared_ptr<Label> sendTimeLabel;
    std::shared_ptr<View> card;
    std::shared_ptr<ImageView> firstImage, secondImage, thirdImage, fourthImage;
    std::shared_ptr<Label> firstLabel, secondLabel, thirdLabel, fourthLabel;
    std::shared_ptr<Button> firstBtn, secondBtn, thirdBtn, fourthBtn;
    std::shared_ptr<View> line1, line2, line3;

private:
    void hideItem(std::size_t index);

    // The layout's frames of each item's picture, label and button, restored by showAllItems.
    std::array<std::array<Rect, 3>, 4> m_itemFrames {};
};

}
