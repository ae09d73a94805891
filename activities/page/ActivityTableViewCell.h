// ActivityTableViewCell: the card of one class activity: its picture with the title on a dark strip,
// a badge with the time left (or "已结束"), the kind and label tags, the period, the description cut
// at 50 characters, and a bar with the participant and attention counts. The row of the activity
// list and the top of the activity page's header, which reads its height and the y of its first tag.
//
//     auto card = std::make_shared<ActivityTableViewCell>(TableViewCellStyle::Default, "cell");
//     card->setModelData(activity, std::nullopt);
//     double height = card->caculateCellHeight(activity, 0);
#pragma once

#include "activities/ActivityMode.h"

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class ImageView;
class Label;

class ActivityTableViewCell : public TableViewCell {
public:
    static constexpr std::size_t summaryLength = 50;

    ActivityTableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    // The header's form; the flag adds nothing.
    ActivityTableViewCell(TableViewCellStyle style, std::string reuseIdentifier, bool addActivityTypeButton);

    // A missing record leaves the cell as it is.
    void setModelData(const std::optional<ActivityMode>& activity, const std::optional<IndexPath>& index);
    // The bottom of the grey band for the record; 0 for a missing record.
    double caculateCellHeight(const std::optional<ActivityMode>& activity, int index);

    // The badge's text for an activity: "  已结束", or the days, hours or minutes left rounded up.
    static std::string badgeText(const ActivityMode& activity);
    // The description as the card shows it.
    static std::string summaryText(const std::string& resume);
    // The x of the bar's first icon on a screen of `width`.
    static double barInset(double width);

    std::shared_ptr<ImageView> Image;
    std::shared_ptr<Label> title;
    std::shared_ptr<ImageView> processBg;
    std::shared_ptr<Label> process;
    std::shared_ptr<Label> type1;
    std::shared_ptr<Label> type2;
    std::shared_ptr<Label> timeTitle;
    std::shared_ptr<Label> content;
    std::shared_ptr<Label> sperateLine;
    std::shared_ptr<View> bottomBg;
    std::shared_ptr<Label> joinNum;
    std::shared_ptr<Label> attendNum;

private:
    void buildViews();
    void fillBadge(const ActivityMode& activity);
    void fillSummary(const std::string& resume);
};

}
