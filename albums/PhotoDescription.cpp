/*
 * Measures text in UTF-16 units against the limit, so 60 units pass untouched and 61 are cut by
 * clamp or refused by fits, each with the toast.
 */
#include "albums/PhotoDescription.h"

#include "core/shell/ToastChannel.h"

#include "platform/foundation/Text.h"
#include "platform/ui/TextView.h"

namespace vorlo::PhotoDescription {

bool clamp(TextView& textView)
{
    if (utf16Length(textView.text()) <= limit)
        return false;
    textView.setText(utf16Prefix(textView.text(), limit));
    ToastChannel::show(tooLongMessage);
    return true;
}

bool fits(std::string_view text)
{
    if (utf16Length(text) <= limit)
        return true;
    ToastChannel::show(tooLongMessage);
    return false;
}

}
