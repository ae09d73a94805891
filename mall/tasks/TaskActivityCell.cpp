/*
 * Builds an activity card in code and fills it from one JSON record. The subviews are created
 * without positions, and layoutSubviews places them from the card's current bounds, so a resized
 * card rearranges itself. initData keeps a copy of the record beside what it shows, and a tap runs
 * from the button through activityClickAction to the delegate with that copy. Filling and layout
 * both use the subviews that build creates, so build has to come first.
 */
#include "mall/tasks/TaskActivityCell.h"

#include "widgets/CouponNib.h"

#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace vorlo {

namespace {

constexpr double kCardWidth = 187.5;
constexpr double kCardHeight = 190;

std::shared_ptr<Label> badge(const Color& colour)
{
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(11));
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(colour);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

}

std::shared_ptr<TaskActivityCell> TaskActivityCell::fromNib() { return loadCouponNib<TaskActivityCell>(kNibName, &TaskActivityCell::build); }

std::shared_ptr<TaskActivityCell> TaskActivityCell::build()
{
    auto card = std::make_shared<TaskActivityCell>();
    card->setFrame({ 0, 0, kCardWidth, kCardHeight });
    card->setBackgroundColor(Color::whiteColor());
    card->img = std::make_shared<ImageView>();
    card->img->setContentMode(ContentMode::ScaleAspectFill);
    card->name = std::make_shared<Label>();
    card->name->setFont(Font::systemFont(14));
    card->name->setTextColor(Color::rgb(51, 51, 51));
    card->type = badge(UITool::mainBlueColor());
    card->activityTag = badge(UITool::mainYellowColor());
    card->joinNum = std::make_shared<Label>();
    card->joinNum->setFont(Font::systemFont(12));
    card->joinNum->setTextColor(Color::white(0.6));
    card->joinNum->setTextAlignment(TextAlignment::Right);
    card->cardButton = std::make_shared<Button>(ButtonType::Custom, Rect {});
    // The card owns the button and the button owns this handler, so a shared pointer in the
    // capture would close a cycle and the card would never be freed.
    std::weak_ptr<View> weak = card;
    card->cardButton->addTarget(
        [weak](Control&) {
            if (auto self = std::static_pointer_cast<TaskActivityCell>(weak.lock()))
                self->activityClickAction();
        },
        ControlEvent::TouchUpInside);
    // The button goes in last so that it lies above the other parts and takes the tap wherever the
    // card is touched.
    for (const std::shared_ptr<View>& part : { std::shared_ptr<View>(card->img), std::shared_ptr<View>(card->name), std::shared_ptr<View>(card->type),
             std::shared_ptr<View>(card->activityTag), std::shared_ptr<View>(card->joinNum), std::shared_ptr<View>(card->cardButton) })
        card->addSubview(part);
    // Called by hand once the labels and the picture exist, because it works on them directly.
    card->awakeFromNib();
    return card;
}

void TaskActivityCell::awakeFromNib()
{
    for (const auto& label : { type, activityTag }) {
        // Half of the badges' height of 21 in layoutSubviews, which makes their ends round; change
        // the two together.
        label->layer()->setCornerRadius(10.5);
        label->setClipsToBounds(true);
    }
    // With ScaleAspectFill a picture of another shape reaches beyond its frame and would cover the
    // title without clipping.
    img->setClipsToBounds(true);
}

void TaskActivityCell::layoutSubviews()
{
    View::layoutSubviews();
    const Size size = bounds().size;
    // The rows hang from the bottom edge and the picture takes the rest. At 187.5 by 190 the
    // picture is 171.5 by 120, the title runs from 124 to 146 and the badges from 152 to 173.
    img->setFrame({ 8, 0, size.width - 16, size.height - 70 });
    name->setFrame({ 8, size.height - 66, size.width - 16, 22 });
    type->setFrame({ 8, size.height - 38, 50, 21 });
    activityTag->setFrame({ 64, size.height - 38, 60, 21 });
    joinNum->setFrame({ size.width - 90, size.height - 38, 82, 21 });
    cardButton->setFrame(bounds());
}

void TaskActivityCell::initData(const Json& activityInfo)
{
    if (!activityInfo.is_object())
        return;
    // Kept whole, so the delegate also gets the fields that the card does not show.
    m_activityInfo = activityInfo;
    name->setText(json::text(activityInfo, "activityTitle"));
    // 0 gives the picture badge, every other number the video badge.
    type->setText(json::integerValue(activityInfo, "activityType") == 0 ? "晒图片" : "晒视频");
    activityTag->setText(json::text(activityInfo, "activityLabel"));
    joinNum->setText(format("%d人参加", json::intValue(activityInfo, "activityPnumber")));
    img->setImageWithURL(UserInfo::getImgUrl(json::member(activityInfo, "activityMiniature")), Image::imageNamed("default-dym-image"));
}

void TaskActivityCell::activityClickAction()
{
    // The delegate is held weakly; once it is gone a tap does nothing.
    if (auto target = delegate.lock())
        target->onClick(m_activityInfo);
}

}
