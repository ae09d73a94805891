/*
 * Lays out a recipe row in code and fills it either from a server record or from a publish task
 * still being sent. Both setData() overloads write the same views, so each one sets the visibility
 * of everything the other may have changed; a reused cell would otherwise show leftovers. Each
 * ends in showBar(), which picks the bottom bar and returns the row height the table needs.
 */
#include "classlife/recipes/VLRecipeCell.h"

#include "classlife/ClasslifeRecord.h"
#include "widgets/cells/HomeworkRowLayout.h"

#include "core/background/VLBackgroundTask.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/UITool.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace vorlo {

namespace {

// The introduction ends at 262 + 22 = 284, which leaves 6 points above the bar. Both bar heights
// are measured from here, so moving it resizes them too.
constexpr double kBarTop = 290;

Nib::Objects buildRow()
{
    const double w = Screen::main().size().width;
    auto cell = std::make_shared<VLRecipeCell>();
    cell->setFrame({ 0, 0, w, VLRecipeCell::kOwnHeight });
    cell->contentView()->setFrame({ 0, 0, w, VLRecipeCell::kOwnHeight });
    cell->contentView()->setBackgroundColor(Color::whiteColor());
    cell->icon = std::make_shared<ImageView>(Rect { 10, 10, 40, 40 });
    cell->releaseName = homeworkRowLabel({ 60, 12, w - 70, 20 }, Font::boldSystemFont(15), Color::black());
    cell->releaseTime = homeworkRowLabel({ 60, 33, w - 70, 16 }, Font::systemFont(12), Color::white(0.55));
    // Sits in the same place as `releaseTime`; the setData() overloads keep one of the two hidden.
    cell->sending = homeworkRowLabel({ 60, 33, 120, 16 }, Font::systemFont(12), Color::rgb(255, 0, 0));
    cell->reSend = homeworkRowButton({ w - 80, 26, 70, 24 }, "VorModify", "重发");
    cell->recipeImage = std::make_shared<ImageView>(Rect { 10, 60, w - 20, 195 });
    // Centred on the picture: at a width of 320, x is (320 - 50) / 2 = 135. The vertical part is
    // integer division, so 145 / 2 gives 72 and y is 132.
    cell->playImage = std::make_shared<Button>(ButtonType::Custom, Rect { (w - 50) / 2, 60 + (195 - 50) / 2, 50, 50 });
    cell->playImage->setImage(Image::imageNamed("video_play"), ControlState::Normal);
    cell->recipeIntroduce = homeworkRowLabel({ 10, 262, w - 20, 22 }, Font::systemFont(16), Color::black());
    // Both bars start at the same point and differ only in height: the first suits a row without
    // buttons, the second one with them.
    cell->backFirstView = std::make_shared<View>(Rect { 0, kBarTop, w, VLRecipeCell::kOtherHeight - kBarTop });
    cell->backSecondView = std::make_shared<View>(Rect { 0, kBarTop, w, VLRecipeCell::kOwnHeight - kBarTop });
    for (const auto& bar : { cell->backFirstView, cell->backSecondView }) {
        bar->setBackgroundColor(Color::rgb(247, 247, 247));
        auto line = std::make_shared<View>(Rect { 0, 0, w, 1 });
        line->setBackgroundColor(UITool::mainGrayColor());
        bar->addSubview(line);
    }
    cell->browseNum = homeworkRowLabel({ 10, kBarTop + 6, 50, 20 }, Font::systemFont(13), Color::white(0.45));
    cell->browseNum->setText("浏览量");
    cell->browsePeople = homeworkRowLabel({ 60, kBarTop + 6, 100, 20 }, Font::systemFont(13), Color::white(0.45));
    cell->modifyBtn = homeworkRowButton({ w - 130, kBarTop + 38, 55, 24 }, "VorModify", "  修改");
    cell->deleteBtn = homeworkRowButton({ w - 65, kBarTop + 38, 55, 24 }, "VorDelete", "  删除");
    for (const auto& button : { cell->modifyBtn, cell->deleteBtn, cell->reSend })
        button->setTitleColor(Color::white(1.0 / 3.0), ControlState::Normal);
    // The order decides what lies on top: the bars go in first so that their labels and buttons
    // stay visible, and the play mark follows the picture it covers.
    for (std::shared_ptr<View> view : std::initializer_list<std::shared_ptr<View>> { cell->backFirstView, cell->backSecondView, cell->icon,
             cell->releaseName, cell->releaseTime, cell->sending, cell->reSend, cell->recipeImage, cell->playImage, cell->recipeIntroduce,
             cell->browseNum, cell->browsePeople, cell->modifyBtn, cell->deleteBtn })
        cell->contentView()->addSubview(view);
    // Called by hand because the row is built in code; it uses `icon`, `recipeImage` and
    // `playImage`, so these must exist by now.
    cell->awakeFromNib();
    return { cell };
}

}

VLRecipeCell::VLRecipeCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

std::shared_ptr<VLRecipeCell> VLRecipeCell::fromNib() { return homeworkCellFromNib<VLRecipeCell>(kNibName, &buildRow); }

void VLRecipeCell::awakeFromNib()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // Half of the 40-point side, which together with the clipping makes the avatar a circle.
    icon->layer()->setCornerRadius(20);
    icon->setClipsToBounds(true);
    recipeImage->setContentMode(ContentMode::ScaleAspectFill);
    recipeImage->setClipsToBounds(true);
    // The play mark is a button used as a picture; with interaction off, touches go through to
    // what lies beneath it.
    playImage->setUserInteractionEnabled(false);
}

bool VLRecipeCell::isOwnRecipe(const Json& row, int userType)
{
    // All three must hold: user type 1, the permission to edit recipes, and a sender id equal to
    // the signed-in user's. The ids are compared as numbers, so "12" and 12 match.
    return userType == 1 && UserPermission::hasFoodEditPermission()
        && json::integerValue(row, "senderId") == json::integerValue(UserInfo::sharedUserInfo()->userId);
}

void VLRecipeCell::showAvatar(const std::string& path, long long level)
{
    icon->layer()->setBorderColor(UITool::colorByLevel(level));
    icon->layer()->setBorderWidth(2);
    auto placeholder = Image::imageNamed("user-logo");
    // An empty path is not passed to getImgUrl(), so the image view gets an empty address along
    // with the placeholder.
    if (path.empty())
        icon->setImageWithURL({}, placeholder);
    else
        icon->setImageWithURL(UserInfo::getImgUrl(Json(path)), placeholder);
}

double VLRecipeCell::showBar(bool buttons)
{
    // Both states are written out on every call, as a reused row may come from the other kind. The
    // buttons and the taller second bar go together.
    modifyBtn->setHidden(!buttons);
    deleteBtn->setHidden(!buttons);
    backSecondView->setHidden(!buttons);
    backFirstView->setHidden(buttons);
    m_cellHeight = buttons ? kOwnHeight : kOtherHeight;
    return m_cellHeight;
}

double VLRecipeCell::setData(const Json& row, const IndexPath&, int userType)
{
    showAvatar(json::text(row, "logoUrl"), json::integerValue(row, "level"));
    releaseTime->setText(json::text(row, "formatTime"));
    releaseName->setText(json::text(row, "nickname"));
    recipeIntroduce->setText(json::text(row, "sendTitle"));
    browsePeople->setText(std::to_string(json::integerValue(row, "browseNum")));
    // A task shown earlier in this cell has hidden these labels.
    for (const auto& label : { releaseTime, releaseName, browseNum, browsePeople })
        label->setHidden(false);
    sending->setHidden(true);
    reSend->setHidden(true);
    // Clears the picture of the row shown before, so it is not left standing while the new one
    // loads.
    recipeImage->setImage(nullptr);
    // A row holds a video when it names the video's cover.
    if (const Json& cover = json::member(row, "videoLogoUrl"); !json::isNull(cover)) {
        recipeImage->setImageWithURL(UserInfo::getImgUrl(Json(json::text(cover))), Image::imageNamed("user-logo"));
        playImage->setHidden(false);
    } else {
        const auto pictures = ClasslifeRecord::splitPaths(json::text(row, "url"));
        // Only the first of the paths is shown; with none, the empty address goes out with the
        // default recipe picture.
        const std::string first = pictures.empty() ? std::string() : pictures.front();
        recipeImage->setImageWithURL(first.empty() ? std::string() : UserInfo::getImgUrl(Json(first)), Image::imageNamed("default-recipe.jpg"));
        playImage->setHidden(true);
    }
    return showBar(isOwnRecipe(row, userType));
}

double VLRecipeCell::setData(const VLBackgroundTask& task, const IndexPath&)
{
    showAvatar(task.senderLogoUrl, UserInfo::sharedUserInfo()->levelLB);
    recipeIntroduce->setText(task.taskTitle);
    for (const auto& label : { releaseTime, releaseName, browseNum, browsePeople })
        label->setHidden(true);
    sending->setHidden(false);
    sending->setText(task.isFailed ? kSendFailed : kSending);
    // Resending is offered only once the task has failed; until then the row just shows the
    // sending text.
    reSend->setHidden(!task.isFailed);
    // One video among the items is enough for the play mark, and null items are skipped.
    const bool video = std::any_of(task.contentArr.begin(), task.contentArr.end(),
        [](const auto& item) { return item && item->dataType == VLBackgroundTaskData::Video; });
    playImage->setHidden(!video);
    recipeImage->setImageWithURL({});
    // A picture already in memory comes first, then the address; with neither, the view is
    // emptied.
    if (task.firstImageShowInList)
        recipeImage->setImage(task.firstImageShowInList);
    else if (!task.firstImageUrlShowInList.empty())
        recipeImage->setImageWithURL(UserInfo::getImgUrl(Json(task.firstImageUrlShowInList)), Image::imageNamed("default-dym-image"));
    else
        recipeImage->setImage(nullptr);
    // A task row gets the buttons and kOwnHeight without asking isOwnRecipe(), which needs a
    // server record.
    return showBar(true);
}

}
