// VLMainHeaderViewDelegate: what the home page hears from its header: a feature icon tapped (its
// index 0 to 7), an information item tapped (its link id, picture path and type), an ad tapped (the
// ad's dictionary), and that the first ad-list answer has been handled, good or bad. Every
// operation is optional.
#pragma once

#include "platform/foundation/Json.h"

#include <cstdint>
#include <string>

namespace vorlo {

struct VLMainHeaderViewDelegate {
    virtual ~VLMainHeaderViewDelegate() = default;

    virtual void quikEnterItemClickAction(int index) { (void)index; }
    virtual void informationBannerItemClickAction(std::int64_t linkId, const std::string& logoUrl, int type)
    {
        (void)linkId;
        (void)logoUrl;
        (void)type;
    }
    virtual void advBannerItemClickAction(const Json& ad) { (void)ad; }
    virtual void headerViewDidLoadSubview() { }
};

}
