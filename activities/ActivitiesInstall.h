// The activities folder's one install function: registers the cells' layouts, the activities tab
// root and the activity screens other folders open, and fills the activity photo browser and the logout cache seams,
// keeping what a test has already set.
#pragma once

namespace vorlo {

struct AppSeams;

void installActivitiesFeature(AppSeams& seams);

}
