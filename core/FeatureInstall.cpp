#include "core/FeatureInstall.h"

#include "core/AppSeams.h"
#include "video/VideoInstall.h"

namespace vorlo {

void installFeatures(AppSeams& seams)
{
    // Each feature folder adds its install call here, e.g. installAccountFeature(seams).
    installVideoFeature(seams);
}

}
