// SchoolForm: what the school search, the class step and the two application forms share: the
// height of a screen's content under the bar, the typing limits of their fields (with the toast
// through the app's toast channel), and the "%@（%@）" title of a class.
#pragma once

#include "platform/foundation/Json.h"

#include <cstddef>
#include <string>

namespace vorlo {

class TextField;

namespace SchoolForm {

// The main screen's height less the status and navigation bars.
double contentHeight();
// Cuts a text longer than `limit` UTF-16 units to its first `limit` and shows the toast; true when it cut.
bool cutToLimit(TextField& field, std::size_t limit, const std::string& toast);
// True (after the toast) when a non-empty replacement meets a field that holds `limit` units or
// more; deleting always passes.
bool refusesInsertion(const TextField& field, const std::string& replacement, std::size_t limit, const std::string& toast);
// "%@（%@）" of a class's name and nickname; a missing one as empty text.
std::string classTitle(const std::string& className, const std::string& nickName);

}

}
