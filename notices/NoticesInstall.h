// The notices feature's one install function: registers its screens in the screen registry.
#pragma once

namespace vorlo {

struct AppSeams;

void installNoticesFeature(AppSeams& seams);

}
