// AccountText: the account screens' texts of the strings table "VorloLocal" by key (the key itself
// when the table has none), and the toast of a request that did not reach the server.
#pragma once

#include <string>

namespace vorlo {

std::string localText(const char* key);

inline constexpr const char* networkFailedToast = "数据获取失败，请检查网络连接";

}
