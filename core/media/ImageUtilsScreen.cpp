/*
 * Forwards to the shared main screen and keeps no copy; a scale of zero or less is stored as 1.
 */
#include "core/media/ImageUtilsScreen.h"

#include "platform/ui/Screen.h"

namespace vorlo {

Size ImageUtilsScreen::size() { return Screen::main().size(); }

double ImageUtilsScreen::scale() { return Screen::main().scale(); }

void ImageUtilsScreen::set(Size size, double scale) { Screen::main().set(size, scale > 0 ? scale : 1); }

bool ImageUtilsScreen::isWide() { return size().width >= wideWidth; }

}
