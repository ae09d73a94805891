// The school membership screens that other folders open by name: the school search (its
// came-from-registration flag as "flag") and the application state (the application record's
// dictionary as the values).
#pragma once

namespace vorlo {

struct AppSeams;

void installSchoolScreens(AppSeams& seams);

}
