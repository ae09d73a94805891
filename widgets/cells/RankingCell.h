// RankingCell: a ranking row of the score mall, from the layout "RankingCell" (also its reuse
// identifier): place, avatar framed in the level's colour, name, amount and the medal of the first
// three places. The home page's rank section fills it with setData(entry, row, contentType); the
// ranking lists with setData(entry, position, userType[, isGrowthData]).
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class GradientLayer;
class ImageView;
class Label;

class RankingCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "RankingCell";
    static constexpr double kAvatarSide = 45;

    explicit RankingCell(std::string reuseIdentifier = kNibName);

    static void registerLayout();
    // The last object of the layout "RankingCell".
    static std::shared_ptr<RankingCell> fromNib();

    // A home-plate row: the entry (anything but a dictionary is ignored), the row from 0, the
    // ranking (0 score, any other value growth).
    void setData(const Json& entry, long index, long contentType);
    // A list row: the record (anything but a dictionary is ignored), the position from 0, the
    // signed-in user's type, and whether it is a growth row.
    // (A name of its own: the home-plate fill above takes the same three first arguments.)
    void setListData(const Json& entry, long index, int userType, bool isGrowthData = false);
    // The name a list row shows for a record, by the signed-in user's type.
    static std::string listName(const Json& entry, int userType);
    // The colour of a list row's place text from the fourth place on.
    static Color normalRankColor();

    // The place text of a score row: "第%ld名" below 1000, "999+" from 1000 on.
    static std::string scorePlaceText(long long currentRank);
    // The gradient's two colours of a row.
    static std::pair<Color, Color> gradientColors(long index);

    std::shared_ptr<Label> rank;
    std::shared_ptr<ImageView> logo;
    std::shared_ptr<Label> name;
    std::shared_ptr<ImageView> upIcon;
    std::shared_ptr<Label> amount;
    std::shared_ptr<ImageView> headImg;
    std::shared_ptr<Label> schoolName;
    std::weak_ptr<View> backView;
    std::weak_ptr<View> separatorLine;

protected:
    void layoutSubviews() override;

private:
    void awakeFromNib();
    void showMedal(long index);

    std::shared_ptr<View> m_backViewHolder;
    std::shared_ptr<View> m_separatorHolder;
    std::shared_ptr<GradientLayer> m_gradient;
    double m_amountX { 0 };
    friend struct RankingCellLayout;
};

}
