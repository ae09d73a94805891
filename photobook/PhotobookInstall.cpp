#include "photobook/PhotobookInstall.h"

#include "photobook/VLTimeAlbumOrder.h"
#include "photobook/picker/VLMyAlbumSelectPhotoViewController.h"
#include "core/AppSeams.h"
#include "core/ScreenArgs.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

void installPhotobookFeature(AppSeams& seams)
{
    // My album's photo choice: {"modelUrls": the template's page paths or null, "needPhotoNumber",
    // "showHead"} with the purchase's VLTimeAlbumOrder as the shared record.
    seams.screens.registerScreenIfAbsent("VLMyAlbumSelectPhotoViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return VLMyAlbumSelectPhotoViewController::initWithModelUrls(json::member(args.values, "modelUrls"),
            json::integerValue(args.values, "needPhotoNumber"), args.record<VLTimeAlbumOrder>(), json::boolValue(args.values, "showHead"));
    });
    Json pages = Json::array();
    for (int page = 1; page <= 21; ++page)
        pages.push_back("pictures/timealbum/page" + std::to_string(page) + ".png");
    seams.gallery.add("VLMyAlbumSelectPhotoViewController", { { "modelUrls", pages }, { "needPhotoNumber", 30 }, { "showHead", false } });
}

}
