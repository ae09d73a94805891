// ActivityCommentTimeLine: the divider row of a work's comment list, from the layout of the same
// name: a thin line across the row with a dot in its middle, between the comments written after
// the activity's end and the earlier ones. It has no behaviour of its own.
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class ActivityCommentTimeLine : public TableViewCell {
public:
    static constexpr const char* kNibName = "ActivityCommentTimeLine";
    static constexpr double rowHeight = 54;

    ActivityCommentTimeLine();
    static void registerLayout();
    static std::shared_ptr<ActivityCommentTimeLine> fromNib();
    void awakeFromNib() { }
};

}
