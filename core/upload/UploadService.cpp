/*
 * Wraps the picture as OssData and leaves the PUT to the base service.
 */
#include "core/upload/UploadService.h"

namespace vorlo {

void UploadService::putImageToOss(std::shared_ptr<const Image> image, const std::string& url, ProgressDelegate progress)
{
    putDataToOss(OssData { std::move(image) }, url, RequestTag::ossPutPicture, pictureContentType, std::move(progress));
}

}
