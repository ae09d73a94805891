// SelectActivityWorkCell: one of the user's works in the list a bought recommend slot is given
// from, from the layout "SelectActivityWorkCell": the picture or cover, the title, the text and the
// chosen mark. The work chooser fills it.
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class EmojiTextLabel;
class ImageView;
class Label;

class SelectActivityWorkCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "SelectActivityWorkCell";
    static constexpr double rowHeight = 100;
    SelectActivityWorkCell();

    static void registerLayout();
    static std::shared_ptr<SelectActivityWorkCell> fromNib();
    void awakeFromNib() { }

    std::shared_ptr<ImageView> workLogo;
    std::shared_ptr<Label> workTitle;
    std::shared_ptr<EmojiTextLabel> workContent;
    std::shared_ptr<ImageView> selectIcon;
};

}
