// ZoneContentPublishDelegate: how a publish screen tells its opener that its content was saved.
#pragma once

namespace vorlo {

class ZoneContentPublishDelegate {
public:
    virtual ~ZoneContentPublishDelegate() = default;
    virtual void publishComplete() = 0;
};

}
