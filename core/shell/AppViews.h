// The views of widgets/ that the application delegate shows: the navigation controller of each
// stack, the toast card drawn at a view's centre and the confirmation card. Declared here for core/,
// defined above it, in widgets/screens/AppViews.cpp, so that core/ includes no widget.
#pragma once

#include "core/shell/AppSeams.h"

#include <memory>
#include <string>

namespace vorlo {

class NavigationController;
class View;
class ViewController;

std::shared_ptr<NavigationController> makeStackNavigation(std::shared_ptr<ViewController> root);
void showToastCard(const std::string& text, const std::shared_ptr<View>& view, double duration);
void showConfirmCard(const AppSeams::ConfirmDialog& dialog);

}
