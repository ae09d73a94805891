/*
 * Makes a shared, still empty browser whose records are set afterwards.
 */
#include "albums/PrivatePhotoBrowser.h"

namespace vorlo {

std::shared_ptr<PrivatePhotoBrowser> PrivatePhotoBrowser::create() { return std::make_shared<PrivatePhotoBrowser>(); }

}
