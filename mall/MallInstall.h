// The mall folder's part of start-up: the screens of this folder that others open by name (the
// coupons hub, the coupon hall, the coupon chooser of the confirm-order screens, the score tasks,
// the rankings and the growth page) and the level-up popup of the push handler.
#pragma once

namespace vorlo {

struct AppSeams;

void installMallFeature(AppSeams& seams);

}
