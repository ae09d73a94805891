// The photobook folder's one install function: registers the time-album photo picker, the
// time-album products and product detail, the custom-album packages and their order records.
#pragma once

namespace vorlo {

struct AppSeams;

void installPhotobookFeature(AppSeams& seams);

}
