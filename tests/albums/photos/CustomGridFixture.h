// What the custom album grid tests stand on: a signed-in user, the fake server answering the
// album's photo pages by their "page" (and serving the thumbnails as object storage), the album
// features installed, and a navigation stack in a shown window. open() makes the grid through the
// screen registry with the album list's arguments and waits for its first page.
#pragma once

#include "albums/photos/PhotoListViewController.h"
#include "albums/requests/CustomAlbumMode.h"
#include "albums/requests/PrivateAlbumService.h"
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/SelectPhotoPop.h"
#include "albums/upload/VLAssetsViewController.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/FeatureInstall.h"
#include "core/shell/ScreenArgs.h"
#include "tests/albums/AlbumScreenStage.h"
#include "tests/albums/AlbumsTestSupport.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/support/ImageTools.h"
#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/cells/PhotoCell.h"
#include "widgets/controls/UICheckBox.h"
#include "widgets/popups/VorloPopView.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/foundation/Text.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/CameraPicker.h"
#include "platform/media/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vorlo::test {

// One photo of a custom album as the photo page lists it.
inline Json customPhoto(int id, const std::string& photoUrl = "")
{
    return { { "albumId", 21 }, { "photoId", id }, { "browseNumber", 3 }, { "praiseNumber", 1 }, { "uploader", 7 }, { "isCollection", 1 },
        { "createTime", "2016-06-01 10:00:00" }, { "logoUrl", "/CustomAlbum/t" + std::to_string(id) + ".jpg" },
        { "photoUrl", photoUrl.empty() ? "CustomAlbum/p" + std::to_string(id) + ".jpg" : photoUrl } };
}

// The decoded "k=v" items of a form request (its body).
inline Json formOf(const FakeSchoolServer::Request& request)
{
    Json values = Json::object();
    for (const auto& item : split(request.body, "&")) {
        const auto equals = item.find('=');
        values[percentDecode(item.substr(0, equals))] = equals == std::string::npos ? "" : percentDecode(item.substr(equals + 1));
    }
    return values;
}

class CustomGridFixture : public AlbumScreenStage {
protected:
    static constexpr const char* photosPath = "app/customAlbum/albumPhotos/query";
    static constexpr const char* deletePath = "app/customAlbum/albumPhotos/delete";
    static constexpr const char* updatePath = "app/customAlbum/album/update";

    // How a test signs in.
    enum class Role { Editor, Teacher, Parent };

    void SetUp() override
    {
        startStage();
        const std::string oss = server.baseUrl().substr(0, server.baseUrl().size() - 1);
        setenv("VORLO_OSS_BASE_URL", oss.c_str(), 1);
        Settings::reload();
        thumbnails = env.root() / "storage";
        std::filesystem::create_directories(thumbnails);
        server.serveFolder("CustomAlbum/", thumbnails);
        server.respond("POST", photosPath, [state = pageState](const FakeSchoolServer::Request& request) {
            std::lock_guard guard(state->lock);
            const int page = std::atoi(formOf(request).value("page", "0").c_str());
            Json photos = state->pages.count(page) ? state->pages[page] : Json::array();
            if (state->dropping) {
                auto dropped = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
                dropped.dropConnection = true;
                return dropped;
            }
            if (state->failing)
                return FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "相册不存在" } });
            return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "completeNum", state->completeNum }, { "photos", photos } } } });
        });
        server.answer("POST", deletePath, FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
        server.answer("POST", updatePath, FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
        signIn(Role::Editor);
        installFeatures(AppSeams::shared());
        showStage();
    }
    void TearDown() override
    {
        AlbumScreenStage::TearDown();
        unsetenv("VORLO_OSS_BASE_URL");
    }
    void dropScreen() override
    {
        SelectPhotoPop::dismissPop();
        env.advanceBy(seconds(2));
        grid.reset();
        CameraPicker::resetScript();
    }

    void signIn(Role role)
    {
        if (role == Role::Parent) {
            signInTeacher("");
            UserInfo::sharedUserInfo()->userType = 0;
        } else {
            signInTeacher(role == Role::Editor ? "album:info:upload,album:info:edit" : "album:info:upload");
        }
    }
    // Page `page` of the album holds `ids`; every answer says the album holds `complete` photos.
    void answerPage(int page, const std::vector<int>& ids)
    {
        std::lock_guard guard(pageState->lock);
        Json photos = Json::array();
        for (int id : ids) {
            photos.push_back(customPhoto(id));
            writeBytes(thumbnails / ("t" + std::to_string(id) + ".jpg"), imgtest::testPicture(160, 120)->jpegData(0.8));
        }
        pageState->pages[page] = photos;
    }
    void answerPhotos(int page, const Json& photos)
    {
        std::lock_guard guard(pageState->lock);
        pageState->pages[page] = photos;
    }
    void setCompleteNum(long long complete)
    {
        std::lock_guard guard(pageState->lock);
        pageState->completeNum = complete;
    }
    // Later pages are refused ("result" 1), or their connections dropped.
    void failPages(bool refused, bool dropped)
    {
        std::lock_guard guard(pageState->lock);
        pageState->failing = refused;
        pageState->dropping = dropped;
    }

    struct Album {
        std::string name { "宝宝的成长相册" };
        int photoNum { 20 };
        int status { 5 };
        std::string rejectMsg;
    };
    // Opens the grid as the album list does and waits for its first page.
    void open() { open(Album {}); }
    void open(const Album& album)
    {
        CustomAlbumMode record(Json { { "albumName", album.name }, { "photoNum", album.photoNum }, { "status", album.status }, { "albumId", 21 },
            { "orderNo", "DD2016060101" }, { "rejectMsg", album.rejectMsg } });
        ScreenArgs args(Json { { "selectId", "21" }, { "selectName", album.name }, { "isPrivateAlbum", true }, { "customAlbumPhotoSize", album.photoNum },
            { "albumStatus", album.status }, { "orderNo", "DD2016060101" } });
        args.setRecord(std::make_shared<CustomAlbumMode>(record));
        grid = std::dynamic_pointer_cast<PhotoListViewController>(AppSeams::shared().screens.make("PhotoListViewController", args));
        ASSERT_TRUE(grid);
        const std::size_t before = answered(PrivateAlbumService::photoListTag);
        navigation->pushViewController(grid, false);
        ASSERT_TRUE(waitForPage(before + 1));
    }
    std::vector<FakeSchoolServer::Request> pageRequests() const { return server.requestsTo("POST", photosPath); }
    // The answers (or failures) of request `tag` that have reached their delegate, as the service
    // logs them.
    std::size_t answered(int tag) const
    {
        const std::string answer = "answer " + std::to_string(tag);
        const std::string failure = "request " + std::to_string(tag) + " failed";
        std::size_t count = 0;
        for (const auto& line : env.logLines)
            if (line == answer || line.rfind(failure, 0) == 0)
                ++count;
        return count;
    }
    // Waits until `count` photo pages have been answered.
    bool waitForPage(std::size_t count) { return waitForAnswers(PrivateAlbumService::photoListTag, count); }
    bool waitForAnswers(int tag, std::size_t count)
    {
        return env.runUntil([&] { return answered(tag) >= count; }, seconds(30));
    }
    // Item `item` of the grid as a photo cell.
    std::shared_ptr<PhotoCell> cellAt(int item)
    {
        grid->photoList()->layoutIfNeeded();
        return std::dynamic_pointer_cast<PhotoCell>(grid->photoList()->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
    }
    void tapItem(int item)
    {
        grid->photoList()->tapItemAtIndexPath(IndexPath::forItem(item, 0));
        env.runUntilIdle();
    }
    std::vector<std::string> toastsOf(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const auto& toast : env.toasts)
            if (toast == text)
                found.push_back(toast);
        return found;
    }
    // `count` photos in the library's saved-photos album, the later ones newer.
    void addLibraryPhotos(int count)
    {
        const auto roll = env.root() / "PhotoLibrary" / AssetsLibrary::savedPhotosName;
        std::filesystem::create_directories(roll);
        for (int i = 0; i < count; ++i) {
            const auto path = roll / ("p" + std::to_string(++m_libraryCount) + ".jpg");
            writeBytes(path, imgtest::testPicture(200, 150)->jpegData(0.8));
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(100 - m_libraryCount));
        }
    }
    // The photo source's list in the window, if it shows.
    std::shared_ptr<VorloPopView> sourceList() const
    {
        for (const auto& view : window->subviews())
            if (auto list = std::dynamic_pointer_cast<VorloPopView>(view); list && !list->isClosing())
                return list;
        return nullptr;
    }
    // Taps the add cell and then the source list's row (0 the camera, 1 the library).
    void chooseSource(int row)
    {
        tapItem(0);
        auto list = sourceList();
        ASSERT_TRUE(list);
        list->itemArr().at(static_cast<std::size_t>(row))->sendActions(ControlEvent::TouchUpInside);
        env.advanceBy(seconds(1));
    }
    // Picks the first `count` photos of the library through the add cell.
    void pickFromLibrary(int count)
    {
        chooseSource(1);
        auto picker = std::dynamic_pointer_cast<VLAssetsViewController>(navigation->topViewController());
        ASSERT_TRUE(picker);
        for (int i = 0; i < count; ++i)
            picker->selectItem(static_cast<std::size_t>(i));
        picker->okButtonClickAction();
        ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == grid; }, seconds(20)));
        env.advanceBy(seconds(1));
    }
    // Waits for the visible thumbnails and draws the window.
    void draw(const std::string& name)
    {
        env.runUntil([&] {
            for (const auto& path : grid->photoList()->indexPathsForVisibleItems())
                if (auto cell = cellAt(path.item()); cell && cell->photo->isLoadingImage())
                    return false;
            return true;
        }, seconds(20));
        env.advanceBy(seconds(1));
        ViewRenderer::writePng(*window, test::drawingPath("customgrid/" + name + ".png"), 2);
    }

    struct PageState {
        std::mutex lock;
        std::map<int, Json> pages;
        long long completeNum { 0 };
        bool failing { false };
        bool dropping { false };
    };

    std::shared_ptr<PageState> pageState = std::make_shared<PageState>();
    std::filesystem::path thumbnails;
    std::shared_ptr<PhotoListViewController> grid;

private:
    int m_libraryCount { 0 };
};

}
