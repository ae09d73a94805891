// VLMainServiceDelegate: the service rows tell the service section of a tapped item (the row
// number and the item within the row), and the section hands the details button on to the home
// page: the service's "id" and its index 0 to 7. Both operations are optional.
#pragma once

#include "platform/ui/IndexPath.h"

#include <cstdint>

namespace vorlo {

struct VLMainServiceDelegate {
    virtual ~VLMainServiceDelegate() = default;

    virtual void mainServiceInfoViewItemClickAction(int viewType, const IndexPath& indexPath)
    {
        (void)viewType;
        (void)indexPath;
    }
    virtual void mainServiceInfoViewDetailButtonClickAction(std::int64_t serviceId, int serviceType)
    {
        (void)serviceId;
        (void)serviceType;
    }
};

}
