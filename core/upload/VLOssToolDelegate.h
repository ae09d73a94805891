// VLOssToolDelegate: what the owner of a VLOssTool adopts to hear how a run went. All optional.
#pragma once

#include <string>
#include <vector>

namespace vorlo {

struct VLOssToolDelegate {
    virtual ~VLOssToolDelegate() = default;

    // Every object name of the run, in order, after the last PUT succeeded.
    virtual void uploadSuccess(const std::vector<std::string>& fileNames) { (void)fileNames; }
    // Files sent so far, after each successful PUT.
    virtual void uploadProgress(long sent) { (void)sent; }
    // The run ended without sending every file.
    virtual void uploadFailed() { }
    // The run was cancelled and its pending answer came back.
    virtual void uploadCancel() { }
};

}
