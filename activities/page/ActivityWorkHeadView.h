// ActivityWorkHeadView: the header of the activity page: the activity's card less its last 50
// points, an attention line that shows or hides the counters, a bar of three tabs (details, all
// works, award works or hot recommend) and a bar of three sort buttons (time, praises, comments).
// It sends nothing: the page wires the buttons (their tags are the tab and sort indexes) and tells
// it what is selected.
//
//     auto head = std::make_shared<ActivityWorkHeadView>(activity);
//     head->tab2Button->addTarget(..., ControlEvent::TouchUpInside);
//     head->hideTypeButtonView(true);
#pragma once

#include "activities/ActivityMode.h"

#include "platform/ui/View.h"

#include <memory>

namespace vorlo {

class ActivityAttentionView;
class ActivityTableViewCell;
class Button;
class Label;

class ActivityWorkHeadView : public View {
public:
    static constexpr double barHeight = 50;
    static constexpr double cardHiddenBottom = 50;

    explicit ActivityWorkHeadView(const ActivityMode& activity);

    void updateActivityInfo(const ActivityMode& activity);
    void updateTabButtonBackground(int index);
    void updateTypeButtonBackground(int index);
    void hideTypeButtonView(bool hide);
    void attentionButtonClickAction();

    double height() const { return m_height; }

    std::shared_ptr<ActivityTableViewCell> cell;
    std::shared_ptr<Label> attendNum;
    std::shared_ptr<Button> attendButton;
    std::shared_ptr<ActivityAttentionView> attentionView;
    std::shared_ptr<View> tabBg;
    std::shared_ptr<Button> tab1Button;
    std::shared_ptr<Button> tab2Button;
    std::shared_ptr<Button> tab3Button;
    std::shared_ptr<View> typeBg;
    std::shared_ptr<Button> type1Button;
    std::shared_ptr<Button> type2Button;
    std::shared_ptr<Button> type3Button;

private:
    void setupSubviews(const ActivityMode& activity);
    void layoutAtCardHeight();

    double m_height { 0 };
};

}
