// VLBrowseRecordDelegate: how a page of the read records tells its screen the server's count of the
// people on that page.
#pragma once

namespace vorlo {

struct VLBrowseRecordDelegate {
    virtual ~VLBrowseRecordDelegate() = default;
    virtual void refreshReadRecordAmount(long long total) { (void)total; }
    virtual void refreshUnreeadRecordAmount(long long total) { (void)total; }
};

}
