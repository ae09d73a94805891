// PublishRefreshDelegate: how a publish or modify form tells the screen that opened it that it
// published directly, queued a background publish task, or changed an item. The forms' bases never
// call it; their subclasses do.
#pragma once

#include "platform/foundation/Json.h"

namespace vorlo {

struct PublishRefreshDelegate {
    virtual ~PublishRefreshDelegate() = default;
    // The form's values after a direct publish or modify; the list reloads.
    virtual void refreshContentList(const Json& /*contentDic*/) { }
    virtual void publishInBackgroundTassk() { }
    virtual void publishDirectly() { }
};

}
