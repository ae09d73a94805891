// The information screens' one install function: registers the screens other folders open.
#pragma once

namespace vorlo {

struct AppSeams;

void installInfoFeature(AppSeams& seams);

}
