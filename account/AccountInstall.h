// The account folder's part of start-up: the login layouts, the login screen, and the screens of
// this folder that others open by name (the registration form, the class choosers, the settings,
// the profile and the nickname editor), and the person centre as the fourth tab.
#pragma once

namespace vorlo {

struct AppSeams;

void installAccountFeature(AppSeams& seams);

}
