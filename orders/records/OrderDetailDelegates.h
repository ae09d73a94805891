// The hand-back of the order details: a user's confirmed cancel is told to the list that opened the
// detail, with the order's id, once the server has closed the order.
#pragma once

#include <cstdint>

namespace vorlo {

struct VLOrderDetailViewDelegate {
    virtual ~VLOrderDetailViewDelegate() = default;
    virtual void passValue(std::int32_t orderId) = 0;
};

struct VLRecordDetailViewDelegate {
    virtual ~VLRecordDetailViewDelegate() = default;
    virtual void passValue(std::int32_t orderId) = 0;
};

}
