// VLMainGiftViewDelegate: what the home page hears from the gift section: a tapped gift (a copy of
// its dictionary), or that a successful answer held no gift, so the section may collapse.
#pragma once

#include "platform/foundation/Json.h"

namespace vorlo {

struct VLMainGiftViewDelegate {
    virtual ~VLMainGiftViewDelegate() = default;

    virtual void giftItemClickAction(const Json& gift) { (void)gift; }
    virtual void giftViewDidLoadSubview() { }
};

}
