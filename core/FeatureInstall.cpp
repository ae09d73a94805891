#include "core/FeatureInstall.h"

#include "albums/AlbumsInstall.h"
#include "core/AppSeams.h"

namespace vorlo {

void installFeatures(AppSeams& seams)
{
    // Each feature folder adds its install call here, e.g. installAccountFeature(seams).
    installAlbumsFeature(seams);
}

}
