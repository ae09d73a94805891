// AttributedLabelDelegate: told when a link of an AttributedLabel is tapped.
#pragma once

#include "platform/ui/TextCheckingResult.h"

namespace vorlo {

class AttributedLabel;

struct AttributedLabelDelegate {
    virtual ~AttributedLabelDelegate() = default;
    virtual void attributedLabel(AttributedLabel& /*label*/, const TextCheckingResult& /*result*/) { }
};

}
