// The progress overlay and short hints of every screen: one current overlay per screen (a spinner
// and a text over a view), and text hints over the key window that let touches through, sit below
// the centre (200 points on a 568-point-tall screen, 150 elsewhere, moved by an offset) and hide
// themselves after 2 seconds.
//
//     showHudInView(*this, view(), chatString("message.downloadingImage"));
//     ...
//     hideHud(*this);
//     showHint(chatString("message.imageFail"));
#pragma once

#include <memory>
#include <string>

namespace vorlo {

class ProgressHUD;
class View;
class ViewController;

void showHudInView(ViewController& controller, const std::shared_ptr<View>& view, const std::string& hint);
void hideHud(ViewController& controller);
// The screen's current overlay, if any.
std::shared_ptr<ProgressHUD> currentHud(const ViewController& controller);

// The hint shown; none when there is no key window.
std::shared_ptr<ProgressHUD> showHint(const std::string& hint);
std::shared_ptr<ProgressHUD> showHint(const std::string& hint, double yOffset);

}
