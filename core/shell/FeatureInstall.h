// installFeatures: runs the one install function of each feature folder, which registers the
// folder's screens and fills its own members and table keys of AppSeams. A member or screen that is
// already set (a test's double) is kept. The application delegate runs it at launch; it is defined
// above core/, by the app's wiring (app/wiring/FeatureInstall.cpp), the one place that knows the
// feature folders and their order.
#pragma once

namespace vorlo {

struct AppSeams;

void installFeatures(AppSeams& seams);

}
