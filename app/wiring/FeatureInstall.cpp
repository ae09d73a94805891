/*
 * Passes one AppSeams object by reference to the install functions of the feature folders, so that
 * they all work on the same instance. The calls run one after another in the written order,
 * account first and info last, and no result is returned or checked between them.
 */
#include "core/shell/FeatureInstall.h"

#include "account/AccountInstall.h"
#include "activities/ActivitiesInstall.h"
#include "albums/AlbumsInstall.h"
#include "chat/ChatInstall.h"
#include "classlife/ClasslifeInstall.h"
#include "core/shell/AppSeams.h"
#include "home/HomeInstall.h"
#include "info/InfoInstall.h"
#include "mall/MallInstall.h"
#include "notices/NoticesInstall.h"
#include "orders/OrdersInstall.h"
#include "photobook/PhotobookInstall.h"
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
    installMallFeature(seams);
    installPhotobookFeature(seams);
    installClasslifeFeature(seams);
    installActivitiesFeature(seams);
    installOrdersFeature(seams);
    installInfoFeature(seams);
}

}
