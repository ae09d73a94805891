// The texts that the home sections share: the toast of a failed request and the pattern of the
// emoji codes in user texts.
#pragma once

namespace vorlo::homesection {

inline constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
inline constexpr const char* kEmojiPattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";
inline constexpr const char* kEmojiPlist = "emotionImage.plist";

}
