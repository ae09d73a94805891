/*
 * Looks the key up in the "VorloLocal" table and passes the same key as the fallback value.
 */
#include "account/AccountText.h"

#include "platform/foundation/Bundle.h"

namespace vorlo {

std::string localText(const char* key) { return Bundle::localizedString(key, key, "VorloLocal"); }

}
