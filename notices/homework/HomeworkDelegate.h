// HomeworkDelegate: what a day row of the homework list tells the list: a homework row was tapped,
// the retry button of a failed pending row was tapped, or a day wants another open state. Group and
// row are positions in the list's day groups.
#pragma once

namespace vorlo {

struct HomeworkDelegate {
    virtual ~HomeworkDelegate() = default;
    virtual void homeworkItemClick(int /*group*/, int /*row*/) { }
    virtual void retryButtonClickAction(int /*group*/, int /*row*/) { }
    virtual void homeworkLayoutChanged(int /*group*/, int /*state*/) { }
};

}
