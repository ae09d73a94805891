/*
 * Creates the folder on each call when needed; a failed creation is not reported, and the path is
 * returned anyway.
 */
#include "video/VideoUtil.h"

#include "platform/foundation/Sandbox.h"

#include <filesystem>
#include <system_error>

namespace vorlo {

std::string VideoUtil::zoneVideoTempFilePath()
{
    auto folder = Sandbox::documents() / "zoneVideoTemp";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder.string();
}

}
