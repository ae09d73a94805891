// The home folder's part of start-up: the main tab bar, the centre publish menu and the screens of
// this folder that others open by name (the push settings).
#pragma once

namespace vorlo {

struct AppSeams;

void installHomeFeature(AppSeams& seams);

}
