/*
 * Stateless helpers that hold a text field to a length in UTF-16 units, either by refusing an edit
 * beforehand or by cutting the text afterwards.
 */
#include "account/school/SchoolForm.h"

#include "core/shell/ToastChannel.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

namespace vorlo::SchoolForm {

namespace {

constexpr double barsHeight = 64;

}

double contentHeight() { return Screen::main().size().height - barsHeight; }

bool cutToLimit(TextField& field, std::size_t limit, const std::string& toast)
{
    if (utf16Length(field.text()) <= limit)
        return false;
    field.setText(utf16Prefix(field.text(), limit));
    ToastChannel::show(toast);
    return true;
}

bool refusesInsertion(const TextField& field, const std::string& replacement, std::size_t limit, const std::string& toast)
{
    // Tests the length before the edit and not the replacement's: with a limit of 16, a field
    // holding 15 units lets a longer paste through, and cutToLimit can shorten the result.
    if (replacement.empty() || utf16Length(field.text()) < limit)
        return false;
    ToastChannel::show(toast);
    return true;
}

std::string classTitle(const std::string& className, const std::string& nickName) { return format("%@（%@）", className, nickName); }

}
