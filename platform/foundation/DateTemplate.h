// DateTemplate: the locale's own date pattern for a template of fields, as the platform's formatter
// answers it ("j" gives "h a" for en_US and "HH" for zh_CN), through ICU's pattern generator.
//
//     bool twelveHour = dateFormatFromTemplate("j", Locale::current()).find('a') != std::string::npos;
#pragma once

#include "platform/foundation/Locale.h"

#include <string>
#include <string_view>

namespace vorlo {

// The pattern, or the template itself when ICU has no generator for the locale.
std::string dateFormatFromTemplate(std::string_view templateText, const Locale& locale);

}
