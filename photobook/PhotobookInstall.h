// The photobook folder's one install function: registers the time-album photo picker that my album
// opens by name.
#pragma once

namespace vorlo {

struct AppSeams;

void installPhotobookFeature(AppSeams& seams);

}
