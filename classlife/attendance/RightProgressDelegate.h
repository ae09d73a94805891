// RightProgressDelegate: how an attendance view tells its host screen that one of its requests has
// started or ended; the host runs its navigation-bar spinner. Views hold their host weakly.
#pragma once

namespace vorlo {

struct RightProgressDelegate {
    virtual ~RightProgressDelegate() = default;

    virtual void startAnim() { }
    virtual void stopAnim() { }
};

}
