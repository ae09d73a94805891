// ActivityAttentionView: an activity's counters (participants, floors, comments, praises,
// attention, views) on a rounded dark strip, from the layout "ActivityAttentionView" (screens up to
// 320 points wide), "ActivityAttentionView_6" (up to 375) or "ActivityAttentionView_6p"; each
// caption is white before its count.
//
//     auto counters = ActivityAttentionView::fromNib(Screen::main().bounds().size.width);
//     counters->initData(activity);
#pragma once

#include "activities/ActivityMode.h"

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vorlo {

class Label;

class ActivityAttentionView : public View {
public:
    using View::View;

    // Registers the three layouts (once).
    static void registerLayouts();
    // The layout's name for a screen of `width`.
    static std::string nibNameForWidth(double width);
    static std::shared_ptr<ActivityAttentionView> fromNib(double width);
    void awakeFromNib();

    void initData(const ActivityMode& activity);

    std::shared_ptr<Label> joinNum;
    std::shared_ptr<Label> floorNum;
    std::shared_ptr<Label> replyNum;
    std::shared_ptr<Label> praiseNum;
    std::shared_ptr<Label> attendNum;
    std::shared_ptr<Label> browseNum;
};

}
