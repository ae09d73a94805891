// What the publish and modify form tests stand on: the screen environment with the form pushed in
// a navigation controller, fakes in the seams that record what the forms open, the form's pictures
// as named resources, photo-library assets and camera files.
#pragma once

#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/support/ImageTools.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "platform/media/Asset.h"
#include "platform/media/Image.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/Application.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/cells/PhotoCell.h"
#include "widgets/screens/BaseUINavigationController.h"
#include "widgets/text/EmotionWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo::test {

// Records every call the forms make through the seams.
struct FormSeams {
    // The arguments of one popup call; the presenting screen is left out of the record.
    struct PhotoPop {
        int maxSelection;
        int style;
    };
    struct ActionPop {
        int maxSelection;
        int actionType;
        std::vector<std::string> chosen;
        bool ignorePixel;
    };
    // Serves both photo browsers; the list that a record is in tells which seam was called.
    struct Browser {
        std::vector<BrowserPhoto> photos;
        int index;
        bool isShowBars;
    };

    // Replaces the shared seams with lambdas that capture `this`. The object must therefore stay
    // at its address while they are installed, and two of them cannot record side by side, since
    // the later one takes over the seams.
    FormSeams()
    {
        auto& seams = AppSeams::shared();
        seams.showSelectPhotoPop = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate, int max, int style) {
            photoPops.push_back({ max, style });
            // Both photo popups store their delegate in the same member, so it belongs to
            // whichever popup was opened last.
            popDelegate = std::move(delegate);
        };
        seams.showSelectPhotoPopForAction = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate, int max,
                                                int action, std::vector<std::string> chosen, bool ignorePixel) {
            actionPops.push_back({ max, action, std::move(chosen), ignorePixel });
            popDelegate = std::move(delegate);
        };
        seams.dismissSelectPhotoPop = [this] { ++popDismissals; };
        // The block is held strongly until the next upload popup or the end of this object, so
        // whatever it captures lives as long.
        seams.showAlbumUploadPop = [this](int style, std::function<void(int)> block) {
            uploadPopStyles.push_back(style);
            uploadPopBlock = std::move(block);
        };
        seams.showPhotoBrowser = [this](std::vector<BrowserPhoto> photos, int index, bool bars) { browsers.push_back({ std::move(photos), index, bars }); };
        seams.showActivityPhotoBrowser = [this](std::vector<BrowserPhoto> photos, int index, bool bars) {
            activityBrowsers.push_back({ std::move(photos), index, bars });
        };
        // Hands back an empty screen in place of a recorder, so the form has something to present
        // while the limit and the delegate are recorded.
        seams.makeCaptureScreen = [this](std::weak_ptr<RecordeVideoDelegate> delegate, double seconds) {
            recorderLimits.push_back(seconds);
            recorderDelegate = std::move(delegate);
            return std::make_shared<ViewController>();
        };
    }
    // The lambdas point into this object, so they have to leave the shared seams before it is
    // gone.
    ~FormSeams() { AppSeams::reset(); }
    // A copy would leave the seams writing to the original, and its destructor would reset them
    // early. Deleting the copy also rules out moves.
    FormSeams(const FormSeams&) = delete;
    FormSeams& operator=(const FormSeams&) = delete;

    // The upload popup's choice, as its button would send it.
    void chooseUpload(int index)
    {
        // Calls a copy, because the block may open another upload popup and so overwrite the
        // member while it is still running.
        auto block = uploadPopBlock;
        ASSERT_TRUE(block);
        block(index);
    }

    std::vector<PhotoPop> photoPops;
    std::vector<ActionPop> actionPops;
    int popDismissals { 0 };
    // Weak, so that recording a popup does not keep the form alive; the tests rely on this to see
    // that a popped form is released.
    std::weak_ptr<SelectPhotoPopDelegrate> popDelegate;
    std::vector<int> uploadPopStyles;
    std::function<void(int)> uploadPopBlock;
    std::vector<Browser> browsers;
    std::vector<Browser> activityBrowsers;
    std::vector<double> recorderLimits;
    std::weak_ptr<RecordeVideoDelegate> recorderDelegate;
};

// The form's pictures as resources of one pixel each, so that a view's picture can be told by name.
class NamedPictures {
public:
    // Builds a resource folder in the sandbox and points `VORLO_RESOURCES` at it. Only the listed
    // pictures are written there, so a test that compares another picture name has to add it to
    // the list.
    NamedPictures(const std::filesystem::path& root, const std::vector<std::string>& names)
    {
        auto folder = root / "resources";
        std::filesystem::create_directories(folder / "images");
        // The strings file is copied from the folder in use before the variable changes, so that
        // texts can still be found next to the pictures.
        std::filesystem::copy_file(ImageResources::folder() / "VorloLocal.strings", folder / "VorloLocal.strings",
            std::filesystem::copy_options::overwrite_existing);
        for (const auto& name : names)
            test::writeBytes(folder / "images" / (name + ".png"), Image::imageWithColor(Color::black())->pngData());
        setenv("VORLO_RESOURCES", folder.c_str(), 1);
        // Pictures cached from the earlier folder would otherwise still be handed out.
        ImageResources::clearCache();
    }
    ~NamedPictures()
    {
        unsetenv("VORLO_RESOURCES");
        // Drops the one-pixel pictures, so that later tests load from the usual folder again.
        ImageResources::clearCache();
    }
    NamedPictures(const NamedPictures&) = delete;
    NamedPictures& operator=(const NamedPictures&) = delete;
};

inline std::string pictureName(const std::shared_ptr<Image>& image)
{
    // A missing picture gets a readable name, so a failed comparison prints it instead of
    // dereferencing null.
    return image ? ImageResources::nameOf(*image) : std::string("(none)");
}

inline const std::vector<std::string>& formPictureNames()
{
    static const std::vector<std::string> names { "add-pic-btn", "btn-emotion", "btn-keyboard", "del-image", "btn-send-bg", "done-btn-bg-sel",
        "default-dym-image", "user-logo", "choose_01", "choose_02" };
    return names;
}

// A form screen in a window, inside the app's navigation controller over a plain root.
struct FormEnvironment : ScreenEnvironment {
    // The base is built first, which makes `root()` usable for the pictures. The body then clears
    // what an earlier test may have left in the process-wide keyboard, emotion panel and
    // application.
    explicit FormEnvironment(Size screen = { 375, 667 })
        : ScreenEnvironment(screen)
        , pictures(root(), formPictureNames())
    {
        Keyboard::shared().reset();
        EmotionWindow::discardSharedPanel();
        Application::shared().setDelegate(std::make_shared<AppDelegate>());
    }
    ~FormEnvironment() { Keyboard::shared().reset(); }

    // The plain root under the form gives a later pop somewhere to return to. Running until idle
    // finishes work queued by the push before the test looks at the form. A second call builds a
    // new controller and window and replaces the members.
    void push(const std::shared_ptr<ViewController>& form)
    {
        navigation = std::make_shared<BaseUINavigationController>(std::make_shared<ViewController>());
        window = showWindow(navigation);
        navigation->pushViewController(form, false);
        runUntilIdle();
    }

    // A JPEG of w by h pixels in the sandbox, as a camera photo's file.
    std::string cameraFile(int width, int height)
    {
        // The counter is shared with `libraryPhoto`, so after one camera file the first library
        // photo is number 2, in its file name and in its URL.
        auto path = root() / ("camera" + std::to_string(++m_files) + ".jpg");
        test::writeBytes(path, imgtest::testPicture(width, height)->jpegData(0.5));
        return path.string();
    }
    // A library photo with the URL "assets-library://photo/<n>".
    std::shared_ptr<Asset> libraryPhoto()
    {
        auto path = root() / ("library" + std::to_string(++m_files) + ".jpg");
        test::writeBytes(path, imgtest::testPicture(120, 90)->jpegData(0.8));
        return std::make_shared<Asset>(path, "assets-library://photo/" + std::to_string(m_files), AssetType::Photo, 0);
    }

    // Members are destroyed in reverse order, so the window and the navigation controller let go
    // of their screens while the seams and pictures are still in place.
    FormSeams seams;
    NamedPictures pictures;
    std::shared_ptr<BaseUINavigationController> navigation;
    std::shared_ptr<Window> window;

private:
    int m_files { 0 };
};

// The grid's cell at `row`, laid out.
inline std::shared_ptr<PhotoCell> gridCell(CollectionView& grid, int row)
{
    // Layout comes first so that the grid has its cells before one is asked for. The result is
    // null if the grid returns nothing or a cell of another type.
    grid.layoutIfNeeded();
    return std::dynamic_pointer_cast<PhotoCell>(grid.cellForItemAtIndexPath(IndexPath::forItem(row, 0)));
}

// A finger on the photo view of the grid's cell at `row`.
inline void tapGridCell(CollectionView& grid, int row)
{
    // A failed assertion here leaves only this helper, and the calling test goes on.
    auto cell = gridCell(grid, row);
    ASSERT_TRUE(cell);
    // With exactly one recogniser, `front()` cannot pick the wrong one.
    ASSERT_EQ(cell->photo->gestureRecognizers().size(), 1u);
    auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(cell->photo->gestureRecognizers().front());
    ASSERT_TRUE(tap);
    tap->tap(cell->photo->bounds().center());
}

}
