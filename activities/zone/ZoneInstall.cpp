/*
 * Ties the zone's screens to the application through factories, so that other features can open
 * them without including their classes. The feed and the place screen go into the registry under a
 * name, the publish screens go into the gallery, and the photo and video ones also into the centre
 * menu's map. Each factory creates a screen, gives it its values and returns it. Registry and menu
 * entries are added only where none exists yet, so an entry made earlier wins.
 */
#include "activities/zone/ZoneInstall.h"

#include "activities/zone/MyZoneViewController.h"
#include "activities/zone/PublishImageViewController.h"
#include "activities/zone/PublishLocationViewController.h"
#include "activities/zone/PublishTextViewController.h"
#include "activities/zone/PublishVideoViewController.h"
#include "activities/zone/PublishVoiceViewController.h"

#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

void installZoneScreens(AppSeams& seams)
{
    // No values: the person centre opens the signed-in user's zone.
    seams.screens.registerScreenIfAbsent("MyZoneViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<MyZoneViewController>();
    });
    seams.gallery.add("MyZoneViewController");
    // {"addressSearch": the place name}; the place search as opener, which passes the save on.
    seams.screens.registerScreenIfAbsent("PublishLocationViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // The name is read by the key "addressSearch", so an opener must use that key, as the
        // gallery row below does.
        auto place = std::make_shared<PublishLocationViewController>(json::text(args.values, "addressSearch"));
        // The opener is asked for as a ZoneContentPublishDelegate, so a screen that wants to hear
        // of the post must implement that interface.
        place->setDelegate(args.opener<ZoneContentPublishDelegate>());
        return place;
    });
    seams.gallery.add("PublishLocationViewController", { { "addressSearch", "阳光实验幼儿园" } }, ScreenGallery::EmptyByDesign);
    // The publish screens that the zone's publish menu opens: a text, photos (from the library,
    // "imagePickerType" 0, or the camera, 1), a voice and a video.
    seams.gallery.addMade("PublishTextViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<PublishTextViewController>();
    }, Json::object(), ScreenGallery::EmptyByDesign);
    seams.gallery.addMade("PublishImageViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        auto photo = std::make_shared<PublishImageViewController>();
        // Both values are set before the screen is returned. It opens the picker when it appears,
        // as the row's OpensAnotherOnAppearing tells, and by then the picker type must be in
        // place.
        photo->setImagePickerType(json::intValue(args.values, "imagePickerType"));
        photo->setIsFromFirstPage(false);
        return photo;
    }, { { "imagePickerType", 0 } }, ScreenGallery::EmptyByDesign | ScreenGallery::OpensAnotherOnAppearing);
    seams.gallery.addMade("PublishVoiceViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<PublishVoiceViewController>();
    }, Json::object(), ScreenGallery::EmptyByDesign);
    seams.gallery.addMade("PublishVideoViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        auto video = std::make_shared<PublishVideoViewController>(json::intValue(args.values, "uploadType"));
        video->setImagePickerType(2);
        video->setIsFromFirstPage(false);
        // Only the gallery's factory sets a record time; the centre menu's factory below leaves
        // the screen's own value as it is.
        video->setRecordTime(15);
        return video;
    }, { { "uploadType", 0 } }, ScreenGallery::EmptyByDesign | ScreenGallery::OpensAnotherOnAppearing);
    if (!seams.centerMenuScreens.contains(CenterMenuScreen::Kind::PublishImage))
        seams.centerMenuScreens[CenterMenuScreen::Kind::PublishImage] = [](const CenterMenuScreen& screen) -> std::shared_ptr<ViewController> {
            auto photo = std::make_shared<PublishImageViewController>();
            // Picker type and first-page flag come from the menu entry, so this one factory serves
            // every photo entry of the menu, whereas the gallery's factory reads JSON and fixes
            // the flag to false.
            photo->setImagePickerType(screen.imagePickerType);
            photo->setIsFromFirstPage(screen.fromFirstPage);
            return photo;
        };
    if (!seams.centerMenuScreens.contains(CenterMenuScreen::Kind::PublishVideo))
        seams.centerMenuScreens[CenterMenuScreen::Kind::PublishVideo] = [](const CenterMenuScreen& screen) -> std::shared_ptr<ViewController> {
            auto video = std::make_shared<PublishVideoViewController>(screen.uploadType);
            video->setImagePickerType(screen.imagePickerType);
            video->setIsFromFirstPage(screen.fromFirstPage);
            return video;
        };
}

}
