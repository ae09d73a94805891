// What the add-photos tests stand on: the app's tab bar in a shown window, the photo-source popup
// replaced by a recorder (the test hands the screen what the user picked), my album's screen
// replaced by a recording double, and helpers that tap the screen's grid and menus.
#pragma once

#include "albums/photos/VLMyAlbumViewController.h"
#include "albums/upload/AddPhotoViewController.h"
#include "albums/upload/ImageUploadManager.h"
#include "core/network/NetworkActivityIndicator.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/FeatureInstall.h"
#include "core/shell/ScreenArgs.h"
#include "tests/albums/AlbumScreenStage.h"
#include "tests/albums/UploadQueueTestSupport.h"
#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/cells/PhotoCell.h"
#include "widgets/popups/VorloPopView.h"
#include "widgets/text/EmotionWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorlo::test {

// One opening of the photo-source popup.
struct PickerCall {
    int maxSelection { 0 };
    int actionType { 0 };
    std::vector<std::string> chosen;
    bool ignorePixel { false };
};

// My album as the registry makes it, counting each opening.
struct MyAlbumOpenings {
    int opened { 0 };
    std::weak_ptr<VLMyAlbumViewController> screen;
    void install()
    {
        AppSeams::shared().screens.registerScreen("VLMyAlbumViewController", [this](const ScreenArgs&) -> std::shared_ptr<ViewController> {
            ++opened;
            auto made = std::make_shared<VLMyAlbumViewController>();
            screen = made;
            return made;
        });
    }
};

class AddPhotoFixture : public AlbumScreenStage {
protected:
    void SetUp() override
    {
        startStage();
        Keyboard::shared().reset();
        auto& seams = AppSeams::shared();
        seams.showSelectPhotoPopForAction = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate>, int max, int action,
                                                std::vector<std::string> chosen, bool ignorePixel) {
            pickers.push_back({ max, action, std::move(chosen), ignorePixel });
        };
        seams.dismissSelectPhotoPop = [this] { ++dismissed; };
        myAlbum.install();
        // Plain tabs: their own requests stay out of these tests.
        for (auto tab : { AppSeams::TabRoot::Home, AppSeams::TabRoot::VideoList, AppSeams::TabRoot::Activities, AppSeams::TabRoot::PersonCenter })
            seams.tabRoots[tab] = [](const std::string&) { return std::make_shared<ViewController>(); };
        installFeatures(seams);
    }
    void dropScreen() override
    {
        env.runUntil([] { return !NetworkActivityIndicator::isVisible(); }, seconds(10));
        EmotionWindow::dismiss();
        Keyboard::shared().reset();
        screen.reset();
    }

    // Signs in (a teacher with the upload right, or a parent) and shows the tab bar.
    void startApp(bool teacher)
    {
        if (teacher) {
            signInTeacher("album:info:upload,album:info:add");
        } else {
            signInTeacher("");
            UserInfo::sharedUserInfo()->userType = 0;
        }
        app->loginDone("");
        window = env.showWindow(app->tabBarController());
    }
    // The screen the registry makes for `args`, pushed on the current tab.
    void open(const Json& args)
    {
        if (!window)
            startApp(false);
        screen = std::dynamic_pointer_cast<AddPhotoViewController>(AppSeams::shared().screens.make("AddPhotoViewController", ScreenArgs(args)));
        ASSERT_TRUE(screen);
        app->getCurrentNavController()->pushViewController(screen, false);
        env.runUntilIdle();
        window->layoutIfNeeded();
    }

    std::vector<PickedPhoto> library(const std::vector<std::string>& names)
    {
        std::vector<PickedPhoto> photos;
        for (const auto& name : names)
            photos.emplace_back(libraryPhoto(env.root() / "library", name + ".jpg", 640, 480));
        return photos;
    }
    PickedPhoto shot(const std::string& name) { return cameraFile(env.root() / "shots", name + ".jpg", 480, 640); }
    static std::string nameOf(const PickedPhoto& photo)
    {
        if (auto* asset = std::get_if<std::shared_ptr<Asset>>(&photo))
            return std::filesystem::path((*asset)->url()).stem().string();
        return std::filesystem::path(std::get<std::string>(photo)).stem().string();
    }
    std::vector<std::string> gridNames() const
    {
        std::vector<std::string> names;
        for (const auto& photo : screen->photoArr())
            names.push_back(nameOf(photo));
        return names;
    }

    std::shared_ptr<PhotoCell> cell(int index)
    {
        screen->photoList()->layoutIfNeeded();
        return std::dynamic_pointer_cast<PhotoCell>(screen->photoList()->cellForItemAtIndexPath(IndexPath::forItem(index, 0)));
    }
    int cellCount() { return screen->photoList()->numberOfItemsInSection(0); }
    // Taps the picture of cell `index` through its tap recogniser.
    void tapCell(int index)
    {
        auto shown = cell(index);
        ASSERT_TRUE(shown && shown->photo);
        ASSERT_FALSE(shown->photo->gestureRecognizers().empty());
        auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(shown->photo->gestureRecognizers().front());
        ASSERT_TRUE(tap);
        tap->tap(shown->photo->center());
        env.runUntilIdle();
    }
    // Chooses row `index` of the pop-up list the add cell opened.
    void chooseMenuRow(int index)
    {
        std::shared_ptr<VorloPopView> menu;
        for (const auto& view : window->subviews())
            if (auto found = std::dynamic_pointer_cast<VorloPopView>(view); found && !found->isClosing())
                menu = found;
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->itemArr().size(), 2u);
        EXPECT_EQ(menu->itemArr()[0]->currentTitle(), "拍照");
        EXPECT_EQ(menu->itemArr()[1]->currentTitle(), "本地相册");
        menu->itemArr()[static_cast<std::size_t>(index)]->sendActions(ControlEvent::TouchUpInside);
        env.advanceBy(seconds(VorloPopView::animationDuration + 0.1));
    }

    // Taps the add cell at `index`, chooses row `row` of its list and answers how the popup opened.
    PickerCall pickThroughAddCell(int index, int row)
    {
        pickers.clear();
        tapCell(index);
        chooseMenuRow(row);
        EXPECT_EQ(pickers.size(), 1u);
        return pickers.empty() ? PickerCall {} : pickers.back();
    }

    std::shared_ptr<AddPhotoViewController> screen;
    std::vector<PickerCall> pickers;
    int dismissed { 0 };
    MyAlbumOpenings myAlbum;
};

}
