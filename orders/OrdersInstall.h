// The order screens' one install function: registers the screens other folders open.
#pragma once

namespace vorlo {

struct AppSeams;

void installOrdersFeature(AppSeams& seams);

}
