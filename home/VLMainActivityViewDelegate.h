// VLMainActivityViewDelegate: what the home page hears from the activity section: its height is
// final (once per section, after the answer or the failure), a work row was tapped, or the activity
// picture of a row was tapped (handed the row's shown work). Every operation is optional.
#pragma once

#include "platform/foundation/Json.h"

namespace vorlo {

struct VLMainActivityViewDelegate {
    virtual ~VLMainActivityViewDelegate() = default;

    virtual void didLoadSubview() { }
    virtual void activityItemClickAction(const Json& work) { (void)work; }
    virtual void activityLogoClickAction(const Json& work) { (void)work; }
};

}
