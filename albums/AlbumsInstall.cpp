/*
 * Connects the album feature to the application: it registers screen factories, fills the function
 * slots in `seams` through which other features open the photo pop, the upload pop and the photo
 * browser, and adds sample rows to the gallery. The factories turn the loosely typed values of
 * ScreenArgs into constructor arguments, and often the mere presence of a key picks the mode.
 * Registry entries and slots that are already filled stay as they are. The album list's own
 * screens are installed at the end by a second function.
 */
#include "albums/AlbumsInstall.h"

#include "albums/browser/PhotoBrowser.h"
#include "albums/browser/PrivatePhotoBrowser.h"
#include "albums/browser/VLMyAlbumPhotoBrowser.h"
#include "albums/list/AddAlbumClassCell.h"
#include "albums/list/AddAlbumView.h"
#include "albums/list/AddAlbumViewController.h"
#include "albums/list/AlbumAddCell.h"
#include "albums/photos/PhotoListViewController.h"
#include "albums/photos/SchoolPhotoListViewController.h"
#include "albums/photos/SelectFirstPageImageViewController.h"
#include "albums/photos/ShortVideoViewController.h"
#include "albums/photos/VLMyAlbumViewController.h"
#include "albums/requests/CustomAlbumMode.h"
#include "albums/requests/CustomPhotoMode.h"
#include "albums/upload/AddPhotoViewController.h"
#include "albums/upload/SelectPhotoPop.h"
#include "albums/upload/UploadShortVideoViewController.h"
#include "albums/upload/VLAssetsViewController.h"
#include "albums/upload/VLUploadDescriptionViewController.h"
#include "albums/upload/VorloAlbumUploadPopView.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"
#include "core/stores/UserInfo.h"
#include "widgets/pictures/CropFrameController.h"
#include "widgets/pictures/ImageClips.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"

#include <functional>

namespace vorlo {

namespace {

// A browser's pages: the picture address of each record, as the album screens make them.
std::vector<BrowserPhoto> galleryPages(const Json& records, const std::function<Json(const Json&)>& path)
{
    std::vector<BrowserPhoto> pages;
    // A value that is not an array gives an empty list of pages instead of an error.
    if (!records.is_array())
        return pages;
    for (const Json& record : records) {
        BrowserPhoto page;
        // The caller's `path` picks the address field, since the three browsers keep it under
        // different keys; `getImgUrl` then makes the page's address from it.
        page.url = UserInfo::getImgUrl(path(record));
        // Taken before the push, so the first page gets 0 and the second 1. No record is skipped,
        // which keeps page n in step with record n of the data the browser is given beside the
        // pages.
        page.index = static_cast<int>(pages.size());
        pages.push_back(std::move(page));
    }
    return pages;
}

}

void installAlbumsFeature(AppSeams& seams)
{
    // The layouts are registered before the factories, so they are in place when a screen is first
    // built.
    AddAlbumClassCell::registerLayout();
    AddAlbumView::registerLayout();
    AlbumAddCell::registerLayouts();
    // Create mode without "albumId"; edit mode with {"albumId", "albumName", "firstPageUrl",
    // "selectClassIds"}. The opener, as an AddAlbumDelegate, hears the outcome.
    seams.screens.registerScreenIfAbsent("AddAlbumViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        std::shared_ptr<AddAlbumViewController> screen;
        // The presence of the key decides, not its value: even a null "albumId" leads to edit
        // mode. In create mode the other three values are not read.
        if (args.values.contains("albumId"))
            screen = std::make_shared<AddAlbumViewController>(json::description(args.values, "albumId"), json::description(args.values, "albumName"),
                json::description(args.values, "firstPageUrl"), json::description(args.values, "selectClassIds"));
        else
            screen = std::make_shared<AddAlbumViewController>(0);
        // Set after both branches, so that creating and editing report to the opener in the same
        // way.
        screen->setAddAlbumDelegate(args.opener<AddAlbumDelegate>());
        return screen;
    });
    // The row carries no values, so the gallery shows the form in create mode.
    seams.gallery.add("AddAlbumViewController");
    seams.screens.registerScreenIfAbsent("VLUploadDescriptionViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<VLUploadDescriptionViewController>();
    });
    seams.gallery.add("VLUploadDescriptionViewController", Json::object(), ScreenGallery::EmptyByDesign);
    // {"albumId", "albumName"} and, from the album list, "classIds" (visible classes, or none).
    seams.screens.registerScreenIfAbsent("SchoolPhotoListViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // Ids may arrive as numbers, as the 301 in the gallery row below, while the constructor
        // wants a string; `description` gives the value as text.
        const std::string albumId = json::description(args.values, "albumId");
        const std::string albumName = json::description(args.values, "albumName");
        // Three cases are kept apart: a missing key uses the shorter constructor, a null value
        // passes an empty optional, and any other value passes its text, such as "201".
        if (!args.values.contains("classIds"))
            return std::make_shared<SchoolPhotoListViewController>(albumId, albumName);
        const Json& classes = json::member(args.values, "classIds");
        // The optional type is spelled out because `nullopt` and a plain string have no common
        // type for the conditional.
        return std::make_shared<SchoolPhotoListViewController>(albumId, albumName,
            classes.is_null() ? std::nullopt : std::optional<std::string>(json::description(classes)));
    });
    seams.gallery.add("SchoolPhotoListViewController", { { "albumId", 301 }, { "albumName", "小一班的春天" }, { "classIds", "201" } });
    seams.screens.registerScreenIfAbsent("ShortVideoViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<ShortVideoViewController>(json::description(args.values, "albumId"), json::description(args.values, "albumName"));
    });
    seams.gallery.add("ShortVideoViewController", { { "albumId", 301 }, { "albumName", "小一班的春天" } });
    // Other features open the photo pop through these slots and so need no album header. Each slot
    // is tested on its own, so a replacement set beforehand for one of them survives while the
    // rest are filled here.
    if (!seams.showSelectPhotoPop)
        seams.showSelectPhotoPop = [](const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
                                       int maxSelection, int style) { SelectPhotoPop::showPop(screen, std::move(delegate), maxSelection, style); };
    if (!seams.showSelectPhotoPopForAction)
        seams.showSelectPhotoPopForAction = [](const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
                                                int maxSelection, int actionType, std::vector<std::string> chosen, bool ignorePixel) {
            // `showPop` is overloaded and the argument list picks the version. Here the action
            // type stands before the chosen photos.
            SelectPhotoPop::showPop(screen, std::move(delegate), maxSelection, actionType, chosen, ignorePixel);
        };
    if (!seams.showSelectPhotoPopWithChosen)
        seams.showSelectPhotoPopWithChosen = [](const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
                                                 int maxSelection, std::vector<std::string> chosen, bool ignorePixel) {
            // No action type is passed, so the list of chosen photos comes fourth and selects a
            // different overload from the slot above.
            SelectPhotoPop::showPop(screen, std::move(delegate), maxSelection, chosen, ignorePixel);
        };
    if (!seams.showSelectPhotoPopForCount)
        seams.showSelectPhotoPopForCount = [](const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
                                               int maxSelection, int actionType, long long held, bool ignorePixel) {
            // Serves a caller that gives a number instead of a list: the chosen photos are passed
            // as an empty list and `held` goes last. The `{}` has to stay to keep the later
            // arguments in their places.
            SelectPhotoPop::showPop(screen, std::move(delegate), maxSelection, actionType, {}, ignorePixel, held);
        };
    if (!seams.showSelectPhotoPopWithCrop)
        seams.showSelectPhotoPopWithCrop = [](const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
                                               int style, bool needCrop, int cropType) {
            // The crop variants have function names of their own. This one takes a style, while
            // the slot below passes an action type in the same position, also an int, so the
            // compiler would not notice a mix-up.
            SelectPhotoPop::showPopWithCrop(screen, std::move(delegate), style, needCrop, cropType);
        };
    if (!seams.showSelectPhotoPopForActionWithCrop)
        seams.showSelectPhotoPopForActionWithCrop = [](const std::shared_ptr<ViewController>& screen,
                                                        std::weak_ptr<SelectPhotoPopDelegrate> delegate, int actionType, bool needCrop,
                                                        int cropType) {
            SelectPhotoPop::showPopForActionWithCrop(screen, std::move(delegate), actionType, needCrop, cropType);
        };
    if (!seams.dismissSelectPhotoPop)
        seams.dismissSelectPhotoPop = [] { SelectPhotoPop::dismissPop(); };
    if (!seams.showAlbumUploadPop)
        seams.showAlbumUploadPop = [](int style, std::function<void(int)> clickBlock) {
            auto pop = VorloAlbumUploadPopView::initWithStyle(style);
            // The block is set before the pop is shown, so it is there for the first tap.
            pop->setClickBlock(std::move(clickBlock));
            pop->show();
        };
    if (!seams.showPhotoBrowser)
        seams.showPhotoBrowser = [](std::vector<BrowserPhoto> photos, int index, bool isShowBars) {
            // The browser gets its index, pages and bars first and is shown last. Only page
            // addresses are passed on this way; the gallery's factory below also hands over the
            // photo records and the album's id.
            auto browser = PhotoBrowser::create();
            browser->setCurrentPhotoIndex(index);
            browser->setPhotos(std::move(photos));
            browser->setIsShowBars(isShowBars);
            browser->show();
        };
    // The browsers that a class album, a custom album and my album present over the window, each
    // given its photo records, as its opener gives them, and the pages made of their addresses.
    seams.gallery.addMade("PhotoBrowser", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // The same records are used twice: whole, as the browser's photo data, and reduced to
        // addresses, as its pages.
        const Json& records = json::member(args.values, "records");
        auto browser = PhotoBrowser::create();
        // Anything but an array is replaced by an empty one, which matches the empty page list
        // that `galleryPages` returns in that case.
        browser->setPhotoData(records.is_array() ? records : Json::array());
        browser->setCurrentPhotoIndex(0);
        browser->setPhotos(galleryPages(records, [](const Json& record) {
            // A record whose "type" is not 0 is shown by its "logoUrl", the others by "url". Both
            // sample records below have type 0, so their pages come from "url".
            return json::member(record, json::integerValue(record, "type") != 0 ? "logoUrl" : "url");
        }));
        browser->setIsShowBars(true);
        browser->setSelectId(json::text(args.values, "selectId"));
        return browser;
    }, { { "records", Json::array({
             { { "id", 3112 }, { "type", 0 }, { "url", "pictures/photo1.jpg" }, { "logoUrl", "pictures/photo1.jpg" },
                 { "createTime", "2026-03-18 10:20:00" }, { "praiseNumber", 5 }, { "description", "植物园里的郁金香" } },
             { { "id", 3111 }, { "type", 0 }, { "url", "pictures/photo2.jpg" }, { "logoUrl", "pictures/photo2.jpg" },
                 { "createTime", "2026-03-18 10:05:00" }, { "praiseNumber", 3 } } }) },
           { "selectId", "301" } },
        ScreenGallery::Presented);
    seams.gallery.addMade("PrivatePhotoBrowser", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        const Json& records = json::member(args.values, "records");
        // This browser takes typed records, so each JSON record becomes a CustomPhotoMode. The
        // order is that of the array, the same as for the pages made from it further down, so both
        // lists match by index.
        std::vector<CustomPhotoMode> photos;
        if (records.is_array())
            for (const Json& record : records)
                photos.emplace_back(record);
        auto browser = PrivatePhotoBrowser::create();
        // The list is moved, not copied, so `photos` must not be read after this line.
        browser->setCustomPhotoData(std::move(photos));
        browser->setCurrentPhotoIndex(0);
        // Custom album records keep the picture under "photoUrl", not "url".
        browser->setPhotos(galleryPages(records, [](const Json& record) { return json::member(record, "photoUrl"); }));
        browser->setIsShowBars(true);
        browser->setSelectId(json::text(args.values, "selectId"));
        return browser;
    }, { { "records", Json::array({
             { { "albumId", 401 }, { "photoId", 4104 }, { "browseNumber", 3 }, { "praiseNumber", 1 }, { "uploader", 2001 },
                 { "isCollection", 0 }, { "createTime", "2026-03-05 10:00:00" }, { "logoUrl", "/pictures/photo2.jpg" },
                 { "photoUrl", "/pictures/photo2.jpg" } },
             { { "albumId", 401 }, { "photoId", 4103 }, { "browseNumber", 5 }, { "praiseNumber", 2 }, { "uploader", 2001 },
                 { "isCollection", 0 }, { "createTime", "2026-03-04 10:00:00" }, { "logoUrl", "/pictures/photo4.jpg" },
                 { "photoUrl", "/pictures/photo4.jpg" } } }) },
           { "selectId", "401" } },
        ScreenGallery::Presented);
    seams.gallery.addMade("VLMyAlbumPhotoBrowser", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        const Json& records = json::member(args.values, "records");
        auto browser = VLMyAlbumPhotoBrowser::create();
        // My album's browser takes raw JSON records as the class album's does, but its pages come
        // from "url" whatever the record, and it is given no album id.
        browser->setPhotoData(records.is_array() ? records : Json::array());
        browser->setCurrentPhotoIndex(0);
        browser->setPhotos(galleryPages(records, [](const Json& record) { return json::member(record, "url"); }));
        browser->setIsShowBars(true);
        return browser;
    }, { { "records", Json::array({
             { { "id", 7005 }, { "url", "pictures/photo4.jpg" }, { "logoUrl", "pictures/photo4.jpg" }, { "createTime", "2026-03-17 19:30:00" },
                 { "description", "在家做的饼干" } },
             { { "id", 7004 }, { "url", "pictures/photo2.jpg" }, { "logoUrl", "pictures/photo2.jpg" }, { "createTime", "2026-03-17 19:00:00" } } }) } },
        ScreenGallery::Presented);
    // The cover choice of a custom album's form.
    seams.gallery.addMade("SelectFirstPageImageViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<SelectFirstPageImageViewController>(json::text(args.values, "albumId"), json::text(args.values, "albumName"));
    }, { { "albumId", "301" }, { "albumName", "小一班的春天" } });
    // The photo picker of the photo pop: the device's photo library (the gallery test seeds it with the
    // sample photos).
    seams.gallery.addMade("VLAssetsViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // The sample row sets a limit of 9, which the picker receives as its only argument.
        return std::make_shared<VLAssetsViewController>(json::integerValue(args.values, "maxNum"));
    }, { { "maxNum", 9 } });
    // The two croppers the photo pop opens on a chosen photo (a free frame, or the cover's band):
    // {"imageName": a picture the app ships}.
    seams.gallery.addMade("CropFrameController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return CropFrameController::create(Image::imageNamed(json::text(args.values, "imageName")));
    }, { { "imageName", "person_center_bg" } }, ScreenGallery::EmptyByDesign);
    seams.gallery.addMade("ImageClips", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        auto clips = std::make_shared<ImageClips>();
        // One call hands over the block, the picture and the number, so it is needed even though
        // the gallery has no one to receive the result and passes a null block.
        clips->setReturnBlock(nullptr, Image::imageNamed(json::text(args.values, "imageName")), 0.5f);
        return clips;
    }, { { "imageName", "person_center_bg" } }, ScreenGallery::EmptyByDesign | ScreenGallery::Presented);
    // The short-video upload: {"albumId"} from an album's photo list, whose opener hears
    // publishComplete; {"tag"} from the tab bar, where the album is chosen on the screen.
    seams.screens.registerScreenIfAbsent("UploadShortVideoViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // Without an album the screen is returned early and gets no delegate, so the opener is not
        // told of the upload. The gallery row below gives only "tag" and so shows this mode.
        if (!args.values.contains("albumId"))
            return UploadShortVideoViewController::initWithTag(json::intValue(args.values, "tag"));
        // The id is passed on as Json, so it keeps the type the opener gave it and is not turned
        // into text.
        auto screen = UploadShortVideoViewController::initWithAlbumId(json::member(args.values, "albumId"));
        screen->setDelegate(args.opener<ZoneContentPublishDelegate>());
        return screen;
    });
    seams.gallery.add("UploadShortVideoViewController", { { "tag", 1 } }, ScreenGallery::OpensAnotherOnAppearing);
    if (!seams.centerMenuScreens.count(CenterMenuScreen::Kind::UploadShortVideo))
        seams.centerMenuScreens[CenterMenuScreen::Kind::UploadShortVideo] = [](const CenterMenuScreen& screen) -> std::shared_ptr<ViewController> {
            // The menu entry carries the tag itself, and no album is known here, so this is the
            // same mode as the early return in the factory above.
            return UploadShortVideoViewController::initWithTag(screen.tag);
        };
    // The custom album's photo grid: {"selectId", "selectName", "isPrivateAlbum", "customAlbumPhotoSize",
    // "albumStatus", "orderNo"} and the album's CustomAlbumMode as the shared record.
    seams.screens.registerScreenIfAbsent("PhotoListViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // The grid's constructor takes nothing, so each value goes in through a setter before the
        // screen is returned and is in place when it appears.
        auto grid = std::make_shared<PhotoListViewController>();
        grid->setSelectId(json::description(args.values, "selectId"));
        grid->setSelectName(json::description(args.values, "selectName"));
        // A missing key counts as true. Only a key that is present and reads as false makes the
        // album not private.
        grid->setIsPrivateAlbum(!args.values.contains("isPrivateAlbum") || json::boolValue(args.values, "isPrivateAlbum"));
        grid->setCustomAlbumPhotoSize(json::intValue(args.values, "customAlbumPhotoSize"));
        grid->setAlbumStatus(json::integerValue(args.values, "albumStatus"));
        grid->setOrderNo(json::description(args.values, "orderNo"));
        // The album's model is an object, not one of the JSON values, and comes beside them. The
        // gallery row below lists JSON values only.
        grid->setModelData(args.record<CustomAlbumMode>());
        return grid;
    });
    seams.gallery.add("PhotoListViewController", { { "selectId", "401" }, { "selectName", "毕业纪念册" }, { "isPrivateAlbum", true },
                                                     { "customAlbumPhotoSize", 30 }, { "albumStatus", 0 }, { "orderNo", "C20260301001" } });
    // My album: {} (the person-centre header opens it by name).
    seams.screens.registerScreenIfAbsent("VLMyAlbumViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<VLMyAlbumViewController>();
    });
    seams.gallery.add("VLMyAlbumViewController");
    // The add-photos screen: {"actionType"} alone from the person centre (a my-album batch);
    // with "taskType" from my album; with "albumName" and "albumId" from a class album's photo list;
    // with "fromFirstPage" from the home publish button.
    seams.screens.registerScreenIfAbsent("AddPhotoViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        const Json& values = args.values;
        // Read before the tests because all four constructors take it.
        const int actionType = json::intValue(values, "actionType");
        // The order of the tests matters. Without "taskType" the remaining keys are ignored, and
        // "albumId" wins over "fromFirstPage" when both are given. The gallery row below has
        // "taskType" 0 and "albumId" "301", so it reaches the constructor with four arguments.
        if (!values.contains("taskType"))
            return std::make_shared<AddPhotoViewController>(actionType);
        const int taskType = json::intValue(values, "taskType");
        if (values.contains("albumId"))
            return std::make_shared<AddPhotoViewController>(actionType, taskType, json::description(values, "albumName"),
                json::description(values, "albumId"));
        // The key's presence picks this constructor and its value is passed along, so a false
        // "fromFirstPage" still comes this way and not to the last return.
        if (values.contains("fromFirstPage"))
            return std::make_shared<AddPhotoViewController>(actionType, taskType, json::boolValue(values, "fromFirstPage"));
        return std::make_shared<AddPhotoViewController>(actionType, taskType);
    });
    seams.gallery.add("AddPhotoViewController", { { "actionType", 1 }, { "taskType", 0 }, { "albumName", "小一班的春天" }, { "albumId", "301" } },
        ScreenGallery::EmptyByDesign | ScreenGallery::OpensAnotherOnAppearing);
    if (!seams.centerMenuScreens.count(CenterMenuScreen::Kind::AddPhoto))
        seams.centerMenuScreens[CenterMenuScreen::Kind::AddPhoto] = [](const CenterMenuScreen& screen) -> std::shared_ptr<ViewController> {
            // The menu entry has a first-page flag in any case, so this factory needs no choice
            // between constructors.
            return std::make_shared<AddPhotoViewController>(screen.actionType, screen.taskType, screen.fromFirstPage);
        };
    // The album list and the album choice are installed from here, so a caller of this function
    // gets them without a second call.
    installAlbumListScreens(seams);
}

}
