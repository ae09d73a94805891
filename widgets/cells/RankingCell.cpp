/*
 * Builds a ranking row in code and fills it in one of two ways. fromNib() registers the layout if
 * needed, loads it and returns the finished cell. setData() shows a place or a level over a colour
 * gradient, while setListData() shows a place with a trend icon. Both reuse the same views, so
 * each resets much of what the other may have left. layoutSubviews() then places the amount
 * according to whether the trend icon is visible.
 */
#include "widgets/cells/RankingCell.h"

#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"
#include "widgets/text/GetRelationString.h"

namespace vorlo {

namespace {

constexpr double kRankingRowHeight = 72;

}

// The layout of a ranking row: the back view under everything, the place on the left with the
// medal over it, the round avatar, the name, and the amount on the right.
struct RankingCellLayout {
    static Nib::Objects build()
    {
        const double w = Screen::main().size().width;
        auto cell = std::make_shared<RankingCell>();
        cell->setFrame({ 0, 0, w, kRankingRowHeight });
        cell->contentView()->setFrame(cell->bounds());
        // The cell's backView and separatorLine are weak, so the two holder members own these
        // views.
        cell->m_backViewHolder = std::make_shared<View>(Rect { 0, 0, w, kRankingRowHeight });
        cell->m_backViewHolder->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        cell->backView = cell->m_backViewHolder;
        cell->m_separatorHolder = std::make_shared<View>(Rect { 0, kRankingRowHeight - 1, w, 1 });
        cell->m_separatorHolder->setBackgroundColor(UITool::mainGrayColor());
        cell->separatorLine = cell->m_separatorHolder;

        // The columns follow one another: medal 6 to 38, place 38 to 96, avatar from 100, name
        // from 156. The name ends where the amount starts: at width 375 it is 109 wide and ends at
        // 265, which is 375 - 110.
        cell->headImg = std::make_shared<ImageView>(Rect { 6, (kRankingRowHeight - 32) / 2, 32, 32 });
        cell->headImg->setImage(Image::imageNamed("rank-01"));
        cell->headImg->setContentMode(ContentMode::ScaleAspectFit);
        cell->rank = std::make_shared<Label>(Rect { 38, 0, 58, kRankingRowHeight });
        cell->rank->setFont(Font::boldSystemFont(14));
        cell->rank->setTextColor(RankingCell::normalRankColor());
        cell->rank->setTextAlignment(TextAlignment::Center);
        cell->logo = std::make_shared<ImageView>(Rect { 100, (kRankingRowHeight - RankingCell::kAvatarSide) / 2, RankingCell::kAvatarSide,
            RankingCell::kAvatarSide });
        cell->name = std::make_shared<Label>(Rect { 156, 0, w - 156 - 110, kRankingRowHeight });
        cell->name->setFont(Font::systemFont(15));
        cell->name->setTextColor(Color::rgb(51, 51, 51));
        // A starting place only, within the amount's span. layoutSubviews() moves both apart when
        // the icon is shown.
        cell->upIcon = std::make_shared<ImageView>(Rect { w - 34, (kRankingRowHeight - 12) / 2, 12, 12 });
        cell->amount = std::make_shared<Label>(Rect { w - 110, 0, 92, kRankingRowHeight });
        cell->amount->setFont(Font::boldSystemFont(15));
        cell->amount->setTextColor(UITool::mainRedColor());
        cell->amount->setTextAlignment(TextAlignment::Right);
        cell->schoolName = std::make_shared<Label>(Rect { 156, 44, w - 156 - 110, 20 });
        cell->schoolName->setFont(Font::systemFont(12));
        cell->schoolName->setHidden(true);

        // Added from back to front, so the back view lies under the rest. The casts give the
        // list's elements one common type.
        for (std::shared_ptr<View> view : { cell->m_backViewHolder, cell->m_separatorHolder, std::shared_ptr<View>(cell->rank),
                 std::shared_ptr<View>(cell->headImg), std::shared_ptr<View>(cell->logo), std::shared_ptr<View>(cell->name),
                 std::shared_ptr<View>(cell->schoolName), std::shared_ptr<View>(cell->amount), std::shared_ptr<View>(cell->upIcon) })
            cell->contentView()->addSubview(view);
        // Comes last because it reads the amount's frame and styles the avatar, so both must
        // exist.
        cell->awakeFromNib();
        return { cell };
    }
};

RankingCell::RankingCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

void RankingCell::registerLayout()
{
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return RankingCellLayout::build(); });
}

std::shared_ptr<RankingCell> RankingCell::fromNib()
{
    registerLayout();
    Nib::Objects objects = Nib::load(kNibName, nullptr);
    // The emptiness check comes first because back() on an empty list is undefined. An object of
    // another type gives null.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<RankingCell>(objects.back());
}

void RankingCell::awakeFromNib()
{
    // Keeps the amount's original x, to which layoutSubviews() returns it when no trend icon is
    // shown.
    m_amountX = amount->frame().origin.x;
    logo->layer()->setCornerRadius(22.5);
    logo->setClipsToBounds(true);
    logo->setContentMode(ContentMode::ScaleAspectFill);
}

std::string RankingCell::scorePlaceText(long long currentRank)
{
    // 999 gives "第999名" and 1000 gives "999+". Zero and negative places are printed as they are.
    return currentRank < 1000 ? format("第%ld名", currentRank) : std::string("999+");
}

std::pair<Color, Color> RankingCell::gradientColors(long index)
{
    // The index counts from 0, so the first three places have colours of their own. Any other
    // index, negative ones included, takes the last pair.
    switch (index) {
    case 0:
        return { Color::rgb(244, 214, 142), Color::rgb(251, 239, 192) };
    case 1:
        return { Color::rgb(227, 227, 227), Color::rgb(244, 244, 244) };
    case 2:
        return { Color::rgb(231, 216, 207), Color::rgb(243, 231, 220) };
    default:
        return { Color::rgb(247, 201, 201), Color::rgb(249, 222, 222) };
    }
}

void RankingCell::setData(const Json& entry, long index, long contentType)
{
    // Anything but an object leaves the row showing what it showed before.
    if (!entry.is_object())
        return;
    if (auto back = backView.lock()) {
        // The gradient layer is made once for the cell and only recoloured later; a new one at
        // each call would pile up layers in a reused row. Its points make the colours run from
        // left to right at mid-height.
        if (!m_gradient) {
            m_gradient = GradientLayer::layer();
            m_gradient->setStartPoint({ 0, 0.5 });
            m_gradient->setEndPoint({ 1, 0.5 });
            back->layer()->addSublayer(m_gradient);
        }
        auto [from, to] = gradientColors(index);
        m_gradient->setColors({ from, to });
        m_gradient->setFrame({ 0, 0, Screen::main().size().width, back->bounds().size.height });
        back->setNeedsDisplay();
    }
    if (auto line = separatorLine.lock())
        line->setHidden(true);
    // This also decides the layout: with the icon hidden, layoutSubviews() puts the amount at its
    // original x.
    upIcon->setHidden(true);

    // A content type other than 0 shows the level and the growth value; 0 shows the place and the
    // score.
    if (contentType != 0) {
        rank->setText(format("LV%d", json::intValue(entry, "level")));
        // Negative values are raised to 0 before the cast, since -1 as an unsigned 64-bit number
        // would be 18446744073709551615.
        amount->setText(StringUtil::getStringByScore(static_cast<std::uint64_t>(std::max(0LL, json::integerValue(entry, "growValue")))));
    } else {
        rank->setText(scorePlaceText(json::integerValue(entry, "currentRank")));
        amount->setText(StringUtil::getStringByScore(static_cast<std::uint64_t>(std::max(0LL, json::integerValue(entry, "scoreNum")))));
    }
    logo->setImageWithURL(UserInfo::getImgUrl(json::member(entry, "logoUrl")), Image::imageNamed("user-logo"));
    name->setText(json::text(entry, "nickname"));

    showMedal(index);
    logo->layer()->setBorderWidth(2);
    logo->layer()->setBorderColor(UITool::colorByLevel(json::integerValue(entry, "level")));
}

void RankingCell::showMedal(long index)
{
    static const char* const medals[] = { "rank-01", "rank-02", "rank-03" };
    // Only indexes 0 to 2 have a medal. The same range guards the array access below, and for
    // other indexes the old picture stays but is hidden.
    headImg->setHidden(index < 0 || index > 2);
    if (index >= 0 && index <= 2)
        headImg->setImage(Image::imageNamed(medals[index]));
}

Color RankingCell::normalRankColor() { return Color::rgb(102, 102, 102); }

// For user type 1 the name is used directly. Others get the relation text built from the baby's
// name, unless the account is a virtual school one: then the nickname comes first, next the
// relation text, and an empty string if the baby has no name either.
std::string RankingCell::listName(const Json& entry, int userType)
{
    if (userType == 1)
        return json::text(entry, "name");
    const std::string baby = json::text(entry, "babyName");
    const std::string relation = GetRelationString::getDynamicMsgRelation(baby, json::member(entry, "relation"));
    if (!UserInfo::sharedUserInfo()->isVirtualSchoolAccount)
        return relation;
    if (const Json& nickName = json::member(entry, "nickName"); !StringUtil::checkIfNull(nickName))
        return json::text(entry, "nickName");
    return baby.empty() ? std::string() : relation;
}

void RankingCell::setListData(const Json& entry, long index, int userType, bool isGrowthData)
{
    if (!entry.is_object())
        return;
    name->setText(listName(entry, userType));
    // The index counts from 0 and the shown place from 1, so index 0 reads "第1名".
    rank->setText(format("第%d名", static_cast<int>(index + 1)));
    // Growth lists fall back to the score when the entry has no growValue key. A key that is
    // present is used whatever its value.
    const char* amountKey = isGrowthData && entry.contains("growValue") ? "growValue" : "scoreNum";
    amount->setText(format("%d", json::intValue(entry, amountKey)));
    logo->setImageWithURL(UserInfo::getImgUrl(json::member(entry, "logoUrl")), Image::imageNamed("user-logo"));

    const long long status = json::integerValue(entry, "rankStatus");
    // A negative status shows the up picture and a positive one the down picture; 0 hides the
    // icon.
    upIcon->setHidden(status == 0);
    if (status != 0)
        upIcon->setImage(Image::imageNamed(status < 0 ? "rank-up.jpg" : "rank-down.jpg"));

    static const Color placeColors[] = { Color::rgb(245, 6, 3), Color::rgb(236, 89, 20), Color::rgb(212, 146, 6) };
    showMedal(index);
    // The normal colour is set again for places after the third, or a reused row would keep the
    // colour of a top place.
    rank->setTextColor(index >= 0 && index <= 2 ? placeColors[index] : normalRankColor());

    logo->layer()->setBorderWidth(2);
    logo->layer()->setBorderColor(UITool::colorByLevel(json::integerValue(entry, "level")));
    // The icon may have just appeared or gone, and the amount's position depends on it, so a new
    // layout pass is needed.
    setNeedsLayout();
}

void RankingCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // A list row with a trend keeps the icon at the row's right end and the amount left of it.
    Rect figure = amount->frame();
    // At width 375 the icon covers 351 to 363, and an amount 92 wide starts at 375 - 30 - 92 = 253
    // and ends at 345, 6 points before it.
    if (!upIcon->isHidden()) {
        const Rect row = contentView()->bounds();
        upIcon->setFrame({ row.size.width - 24, (row.size.height - 12) / 2, 12, 12 });
        figure.origin.x = row.size.width - 30 - figure.size.width;
    } else {
        // Brings the amount back after an earlier use of the cell with a trend icon moved it.
        figure.origin.x = m_amountX;
    }
    amount->setFrame(figure);
    // The gradient exists only after setData() has run with a back view. Its height is set again
    // here so that it follows the back view's current bounds.
    if (m_gradient) {
        if (auto back = backView.lock())
            m_gradient->setFrame({ 0, 0, Screen::main().size().width, back->bounds().size.height });
    }
}

}
