// NoSwipeBackScreen: the mark of a screen on which the navigation controller's swipe-back gesture
// never starts, because a swipe would fight the screen's own gestures or state (the live classroom
// video, the address list, the private-album photo picker and the photo-library picker). Such a
// screen derives from it beside its screen base; its subclasses are marked too.
#pragma once

namespace vorlo {

struct NoSwipeBackScreen {
    virtual ~NoSwipeBackScreen() = default;
};

}
