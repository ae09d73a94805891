// VLRecipeCell: one row of the recipe list: the sender's round picture, name and time, the recipe's
// picture (or its video's cover with the play mark), its title, and a bottom bar with the browse
// count, which for the sender's own recipes also holds the modify and delete buttons. A pending
// publication of the queue shows its sending state there, with resend once it failed.
//
//     auto cell = VLRecipeCell::fromNib();
//     double height = cell->setData(row, indexPath, userType);   // 366 with the buttons, else 321
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class Button;
class ImageView;
class Label;
class VLBackgroundTask;

class VLRecipeCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "VLRecipeCell";
    static constexpr double kOwnHeight = 366;
    static constexpr double kOtherHeight = 321;
    static constexpr const char* kSending = "发送中";
    static constexpr const char* kSendFailed = "发送失败";

    VLRecipeCell();

    static std::shared_ptr<VLRecipeCell> fromNib();
    void awakeFromNib();

    // A recipe list row (a dictionary); answers its height.
    double setData(const Json& row, const IndexPath& indexPath, int userType);
    // A pending publication; answers its height.
    double setData(const VLBackgroundTask& task, const IndexPath& indexPath);
    double returnCellHeight(const Json& row, const IndexPath& indexPath, int userType) { return setData(row, indexPath, userType); }
    double cellHeight() const { return m_cellHeight; }

    // Whether the signed-in user may change this row's recipe.
    static bool isOwnRecipe(const Json& row, int userType);

    std::shared_ptr<ImageView> icon;
    std::shared_ptr<Label> releaseTime;
    std::shared_ptr<Label> releaseName;
    std::shared_ptr<Label> browseNum;
    std::shared_ptr<Label> browsePeople;
    std::shared_ptr<ImageView> recipeImage;
    std::shared_ptr<Button> playImage;
    std::shared_ptr<Label> recipeIntroduce;
    std::shared_ptr<Button> modifyBtn;
    std::shared_ptr<Button> deleteBtn;
    std::shared_ptr<View> backFirstView;
    std::shared_ptr<View> backSecondView;
    std::shared_ptr<Label> sending;
    std::shared_ptr<Button> reSend;

private:
    void showAvatar(const std::string& path, long long level);
    // The bottom bar with or without the buttons; answers the row height.
    double showBar(bool buttons);

    double m_cellHeight { kOtherHeight };
};

}
