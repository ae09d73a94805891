/*
 * Runs the install function of the account, home, chat, albums, video, notices and activities
 * features once each, in that order. Each gets the same seams object, so a later call meets what
 * earlier ones left there.
 */
#include "core/FeatureInstall.h"

#include "account/AccountInstall.h"
#include "activities/ActivitiesInstall.h"
#include "albums/AlbumsInstall.h"
#include "chat/ChatInstall.h"
#include "core/AppSeams.h"
#include "home/HomeInstall.h"
#include "notices/NoticesInstall.h"
#include "video/VideoInstall.h"

namespace vorlo {

void installFeatures(AppSeams& seams)
{
    // Each feature folder adds its install call here.
    installAccountFeature(seams);
    installHomeFeature(seams);
    installChatFeature(seams);
    installAlbumsFeature(seams);
    installVideoFeature(seams);
    installNoticesFeature(seams);
    installActivitiesFeature(seams);
}

}
