// showAppToast: the account screens' toast, shown by the application delegate while it exists.
#pragma once

#include <string>

namespace vorlo {

void showAppToast(const std::string& text);

}
