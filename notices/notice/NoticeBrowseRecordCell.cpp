/*
 * Shows one person of a grid as a picture above a centred text of up to two lines. The constructor
 * creates the views, and layoutSubviews places them from the cell's current width.
 */
#include "notices/notice/NoticeBrowseRecordCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace vorlo {

NoticeBrowseRecordCell::NoticeBrowseRecordCell(const Rect& frame)
    : CollectionViewCell(frame)
{
    logo = std::make_shared<ImageView>();
    logo->setContentMode(ContentMode::ScaleAspectFill);
    name = std::make_shared<Label>();
    name->setNumberOfLines(2);
    name->setFont(Font::systemFont(12));
    name->setTextAlignment(TextAlignment::Center);
    contentView()->addSubview(logo);
    contentView()->addSubview(name);
}

void NoticeBrowseRecordCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    double w = bounds().width();
    contentView()->setFrame(bounds());
    // In a cell 111 wide the picture starts at 25.5 and ends 70 down. The text follows at 74 and
    // ends at 110.
    logo->setFrame({ (w - 60) / 2, 10, 60, 60 });
    name->setFrame({ 2, 74, w - 4, 36 });
}

}
