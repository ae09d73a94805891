// installZoneScreens: the zone's screens in the screen registry and the centre menu, with their
// gallery rows; called from the activities' install function.
#pragma once

namespace vorlo {

struct AppSeams;

void installZoneScreens(AppSeams& seams);

}
