// The mall folder's part of start-up: the screens of this folder that others open by name (the
// coupons hub, the coupon hall and the coupon chooser of the confirm-order screens).
#pragma once

namespace vorlo {

struct AppSeams;

void installMallFeature(AppSeams& seams);

}
