// The chat's texts from the app's default strings table ("Localizable.strings") by dotted key; a
// missing key gives the empty text.
#pragma once

#include <string>
#include <string_view>

namespace vorlo {

std::string chatString(std::string_view key);

}
