#include "core/FeatureInstall.h"

#include "chat/ChatInstall.h"
#include "core/AppSeams.h"

namespace vorlo {

void installFeatures(AppSeams& seams)
{
    // Each feature folder adds its install call here, e.g. installAccountFeature(seams).
    installChatFeature(seams);
}

}
