// The video folder's one install function: the camera list as the second tab's root, the compose
// folder's clearing at logout, and the video screens in the screen registry.
#pragma once

namespace vorlo {

struct AppSeams;

void installVideoFeature(AppSeams& seams);

}
