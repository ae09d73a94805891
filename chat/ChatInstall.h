// The chat folder's one install function: registers its screens with the screen registry.
#pragma once

namespace vorlo {

struct AppSeams;

void installChatFeature(AppSeams& seams);

}
