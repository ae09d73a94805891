// What the order screens read in common: a text of the app's strings table by its key, and the
// device digest sent as "imei".
#pragma once

#include "core/DeviceIdTool.h"
#include "core/MD5.h"

#include "platform/foundation/Bundle.h"

#include <string>
#include <string_view>

namespace vorlo::OrdersText {

inline std::string local(std::string_view key) { return Bundle::localizedString(key, ""); }
inline std::string deviceDigest() { return MD5::md5(DeviceIdTool::UDID16()); }
inline constexpr const char* networkFailure = "数据获取失败，请检查网络连接";

}
