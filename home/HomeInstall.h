// The home folder's part of start-up: the main tab bar and the centre publish menu.
#pragma once

namespace vorlo {

struct AppSeams;

void installHomeFeature(AppSeams& seams);

}
