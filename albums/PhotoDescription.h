// PhotoDescription: the length rule of a photo's description, shared by the screens that edit one:
// at most 60 UTF-16 units, and the toast when a text would be longer.
//
//     void textViewDidChange(TextView& textView) override { PhotoDescription::clamp(textView); }
//     if (!PhotoDescription::fits(withEmotion)) return;
#pragma once

#include <cstddef>
#include <string_view>

namespace vorlo {

class TextView;

namespace PhotoDescription {

inline constexpr std::size_t limit = 60;
inline constexpr const char* tooLongMessage = "照片描述最多60个字";

// Cuts a longer text in the view to the limit and shows the toast; false when it already fitted.
bool clamp(TextView& textView);
// Whether a text fits the limit; shows the toast when it does not.
bool fits(std::string_view text);

}

}
