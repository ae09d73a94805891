/*
 * Provides the one shared pasteboard, created on first use.
 */
#include "platform/ui/Pasteboard.h"

namespace vorlo {

Pasteboard& Pasteboard::general()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

}
