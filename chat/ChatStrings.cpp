#include "chat/ChatStrings.h"

#include "platform/foundation/Bundle.h"

namespace vorlo {

std::string chatString(std::string_view key)
{
    return Bundle::localizedString(key, "", "Localizable");
}

}
