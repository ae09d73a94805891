// The names of the router events that the chat rows send to the chat screen; each text equals its
// name.
#pragma once

#include <string_view>

namespace vorlo {

inline constexpr std::string_view kRouterEventTextURLTapEventName = "kRouterEventTextURLTapEventName";
inline constexpr std::string_view kRouterEventImageBubbleTapEventName = "kRouterEventImageBubbleTapEventName";
inline constexpr std::string_view kRouterEventChatCellVideoTapEventName = "kRouterEventChatCellVideoTapEventName";
inline constexpr std::string_view kRouterEventAudioBubbleTapEventName = "kRouterEventAudioBubbleTapEventName";
inline constexpr std::string_view kRouterEventLocationBubbleTapEventName = "kRouterEventLocationBubbleTapEventName";
inline constexpr std::string_view kResendButtonTapEventName = "kResendButtonTapEventName";
inline constexpr std::string_view kRouterEventChatHeadImageTapEventName = "kRouterEventChatHeadImageTapEventName";
inline constexpr std::string_view kRouterEventChatCellBubbleTapEventName = "kRouterEventChatCellBubbleTapEventName";
inline constexpr std::string_view kShouldResendCell = "kShouldResendCell";

}
