// TaskActivityCell: an activity card of the score tasks, from the layout "TaskActivityCell": the
// activity's picture, title, kind and label badges and number of participants. A tap on the card
// hands its record to the delegate.
#pragma once

#include "mall/tasks/ActivityClickDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;

class TaskActivityCell : public View {
public:
    static constexpr const char* kNibName = "TaskActivityCell";

    static std::shared_ptr<TaskActivityCell> fromNib();

    // Fills the card; a record that is not a dictionary changes nothing.
    void initData(const Json& activityInfo);
    // The card's tap.
    void activityClickAction();

    const Json& activityInfo() const { return m_activityInfo; }
    std::weak_ptr<ActivityClickDelegate> delegate;

    std::shared_ptr<ImageView> img;
    std::shared_ptr<Label> name;
    std::shared_ptr<Label> type;
    std::shared_ptr<Label> activityTag;
    std::shared_ptr<Label> joinNum;
    // The transparent button over the whole card.
    std::shared_ptr<Button> cardButton;

protected:
    void layoutSubviews() override;

private:
    static std::shared_ptr<TaskActivityCell> build();
    void awakeFromNib();

    Json m_activityInfo;
};

}
