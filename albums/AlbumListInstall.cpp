#include "albums/AlbumsInstall.h"
#include "albums/list/AlbumListViewController.h"
#include "albums/upload/SelectAlbumViewController.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

void installAlbumListScreens(AppSeams& seams)
{
    // The home page's entries, the score tasks and the centre menu push the album list.
    seams.screens.registerScreenIfAbsent("AlbumListViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<AlbumListViewController>();
    });
    seams.gallery.add("AlbumListViewController");
    // The custom albums' tab, and a teacher's batch delete chosen from the manage menu.
    const auto makeList = [](const ScreenArgs&) -> std::shared_ptr<ViewController> { return std::make_shared<AlbumListViewController>(); };
    seams.gallery.addState("AlbumListViewController+custom", makeList, { ScreenGallery::touchText("定制相册") });
    const ScreenGallery::Touch manage = [](ViewController& screen, const std::shared_ptr<View>&) -> std::shared_ptr<View> {
        auto* list = dynamic_cast<AlbumListViewController*>(&screen);
        return list ? list->rightBtn() : nullptr;
    };
    seams.gallery.addState("AlbumListViewController+delete", makeList, { manage, ScreenGallery::touchText("批量删除相册") },
        Json::object(), ScreenGallery::FilledForTeacher);
    if (!seams.centerMenuScreens.count(CenterMenuScreen::Kind::AlbumList))
        seams.centerMenuScreens[CenterMenuScreen::Kind::AlbumList] = [](const CenterMenuScreen&) -> std::shared_ptr<ViewController> {
            return std::make_shared<AlbumListViewController>();
        };
    // {"selectAlbumId"}: the album chosen so far; the opener, as a SelectAlbumDelegate, hears the choice.
    seams.screens.registerScreenIfAbsent("SelectAlbumViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        auto screen = std::make_shared<SelectAlbumViewController>(json::member(args.values, "selectAlbumId"));
        screen->setDelegate(args.opener<SelectAlbumDelegate>());
        return screen;
    });
    seams.gallery.add("SelectAlbumViewController", { { "selectAlbumId", 301 } });
}

}
