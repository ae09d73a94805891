#include "core/FeatureInstall.h"

#include "account/AccountInstall.h"
#include "core/AppSeams.h"
#include "home/HomeInstall.h"

namespace vorlo {

void installFeatures(AppSeams& seams)
{
    // Each feature folder adds its install call here.
    installAccountFeature(seams);
    installHomeFeature(seams);
}

}
