// UploadService: the delegate-style service that PUTs one picture, as JPEG, to a signed
// object-storage URL (tag 3038); the delegate gets the made-up envelope ("result" 0 on HTTP 200).
//
//     auto upload = std::make_shared<UploadService>(row);
//     upload->putImageToOss(photo, signedUrl, [](double done) { ... });
#pragma once

#include "core/network/BaseService.h"

#include <memory>
#include <string>

namespace vorlo {

class UploadService : public BaseService {
public:
    static constexpr const char* pictureContentType = "image/jpg";

    using BaseService::BaseService;

    void putImageToOss(std::shared_ptr<const Image> image, const std::string& url, ProgressDelegate progress = {});
};

}
