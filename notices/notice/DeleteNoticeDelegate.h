// DeleteNoticeDelegate: how the notice detail tells the list that opened it which notice it deleted.
#pragma once

namespace vorlo {

struct DeleteNoticeDelegate {
    virtual ~DeleteNoticeDelegate() = default;
    virtual void deleteNotice(long long noticeId) { (void)noticeId; }
};

}
