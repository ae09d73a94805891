// What the designer and picker tests stand on: a signed-in parent, the fake server as the base
// address and the picture base (its "pictures/" folder served from the test's sandbox), 21 page
// templates drawn as PNGs with transparent windows over the slots, photos made by the media layer
// (flat-colour quadrants), my album's pages answered from a list, and a confirm-order double that
// keeps the record it gets.
#pragma once

#include "core/requests/VLTimeAlbumOrder.h"
#include "core/shell/AppSeams.h"
#include "core/shell/FeatureInstall.h"
#include "core/shell/ScreenArgs.h"
#include "core/stores/UserInfo.h"
#include "photobook/designer/TimeAlbumLayout.h"
#include "photobook/designer/VLDesignPhotoController.h"
#include "photobook/picker/VLMyAlbumSelectPhotoViewController.h"
#include "tests/albums/AlbumScreenStage.h"
#include "tests/support/ImageTools.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/cells/PhotoCell.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Reachability.h"
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace vorlo::test {

// A JPEG of four flat quadrants (red, green, blue, yellow from the top left).
inline std::vector<std::uint8_t> quadrantJpeg(int width, int height)
{
    ImageContext context({ static_cast<double>(width), static_cast<double>(height) }, true, 1);
    const double w = width / 2.0, h = height / 2.0;
    context.fillRect({ 0, 0, w, h }, Color::rgb(220, 40, 40));
    context.fillRect({ w, 0, w, h }, Color::rgb(40, 200, 60));
    context.fillRect({ 0, h, w, h }, Color::rgb(40, 60, 220));
    context.fillRect({ w, h, w, h }, Color::rgb(240, 220, 40));
    return context.image()->jpegData(0.95);
}

// A page template T pixels wide (and `height` high): a dark frame with fully transparent windows
// over the page's slots.
inline std::vector<std::uint8_t> templatePng(int page, int width, int height)
{
    ImageContext context({ static_cast<double>(width), static_cast<double>(height) }, false, 1);
    context.fillRect({ 0, 0, static_cast<double>(width), static_cast<double>(height) }, Color::rgb(60, 40, 90 + 7 * page));
    cairo_t* cr = context.cairo();
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (int slot : TimeAlbumLayout::slotsOfPage(page)) {
        const Rect r = TimeAlbumLayout::slotRect(slot, width);
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    }
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    return context.image()->pngData();
}

// The first view of type T under `parent`, depth first.
template<class T>
std::shared_ptr<T> findView(const View& parent)
{
    for (const auto& view : parent.subviews()) {
        if (auto typed = std::dynamic_pointer_cast<T>(view))
            return typed;
        if (auto inner = findView<T>(*view))
            return inner;
    }
    return nullptr;
}

inline Json albumPhoto(long long id, const std::string& file)
{
    return { { "id", id }, { "url", "photos/" + file }, { "logoUrl", "photos/" + file } };
}

// A designer double that keeps each choice the picker gives back.
struct DesignerFixtureDelegate : VLMyAlbumSelectPhotoDelegate {
    void selectPhotoResults(const Json& photos) override { results.push_back(photos); }
    std::vector<Json> results;
};

class DesignerFixture : public AlbumScreenStage {
protected:
    static constexpr int templateWidth = 516;

    DesignerFixture(Size screen = { 375, 667 })
        : AlbumScreenStage(screen)
    {
    }
    void SetUp() override
    {
        startStage();
        ImageLoader::shared().reset();
        signInTeacher("");
        auto user = UserInfo::sharedUserInfo();
        user->userType = 0;
        pictures = env.root() / "pictures";
        std::filesystem::create_directories(pictures / "photos");
        std::filesystem::create_directories(pictures / "tpl");
        server.serveFolder("pictures/", pictures);
        user->imgBaseUrl = server.baseUrl() + "pictures/";
        for (int page = 0; page < TimeAlbumLayout::pageCount; ++page) {
            writeBytes(pictures / "tpl" / ("p" + std::to_string(page) + ".png"), templatePng(page, templateWidth, templateWidth));
            pages.push_back("tpl/p" + std::to_string(page) + ".png");
        }
        writeBytes(pictures / "photos" / "land.jpg", quadrantJpeg(400, 300));
        for (long long id = 1; id <= 45; ++id) {
            std::filesystem::copy_file(pictures / "photos" / "land.jpg", pictures / "photos" / ("p" + std::to_string(id) + ".jpg"));
            album.push_back(albumPhoto(id, "p" + std::to_string(id) + ".jpg"));
        }
        answerAlbum();
        AppSeams::shared().screens.registerScreen("CheckOrderViewController", [this](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
            confirmed.push_back(args.record<VLTimeAlbumOrder>());
            confirmedPaths.push_back(confirmed.back() ? confirmed.back()->imagesToUpload : std::vector<std::string> {});
            return std::make_shared<ViewController>();
        });
        AppSeams::shared().screens.registerScreen("VLUploadDescriptionViewController", [this](const ScreenArgs&) -> std::shared_ptr<ViewController> {
            ++descriptionsOpened;
            return std::make_shared<ViewController>();
        });
        installFeatures(AppSeams::shared());
        showStage();
    }
    void TearDown() override
    {
        AlbumScreenStage::TearDown();
        ImageLoader::shared().reset();
    }
    void dropScreen() override
    {
        designer.reset();
        picker.reset();
    }

    // Page n of my album: `perPage` photos of `album` (all of them on page 1 by default).
    void answerAlbum(int result = 0)
    {
        server.respond("POST", "app/myalbum/list", [this, result](const FakeSchoolServer::Request& request) {
            std::lock_guard guard(lock);
            const long long page = request.json().value("currentPage", 0LL);
            Json list = Json::array();
            for (std::size_t i = static_cast<std::size_t>((page - 1) * perPage); page >= 1 && i < album.size() && i < static_cast<std::size_t>(page * perPage); ++i)
                list.push_back(album[i]);
            return FakeSchoolServer::Answer::envelope({ { "result", result }, { "list", list }, { "failInfo", "相册暂时打不开" } });
        });
    }
    std::size_t albumRequests() const { return server.requestsTo("POST", "app/myalbum/list").size(); }

    std::shared_ptr<VLTimeAlbumOrder> newOrder()
    {
        auto order = std::make_shared<VLTimeAlbumOrder>();
        order->productName = "时光相册";
        order->hasModel = true;
        order->productModelName = "童趣";
        return order;
    }

    // Opens the designer as the product detail does (or with a ready choice) and waits for the
    // templates; the network is reported off so that only the test turns it back on.
    void openDesigner(Json choice = nullptr, std::int64_t photosInAlbum = 50, bool waitForTemplates = true)
    {
        order = newOrder();
        designer = std::make_shared<VLDesignPhotoController>(30, choice.is_array() ? -1 : photosInAlbum, choice, pages, order, !choice.is_array());
        navigation->pushViewController(designer, false);
        designer->reachability()->setTestStatus(ReachabilityStatus::NotReachable);
        if (waitForTemplates) {
            ASSERT_TRUE(env.runUntil([&] { return designer->backgroundCount() == 21; }, seconds(30)));
        }
    }
    // A choice of photos of the album numbered with `numbers`.
    Json choiceOf(const std::vector<int>& numbers)
    {
        Json choice = Json::array();
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            Json entry = album[i];
            entry["indexInModel"] = numbers[i];
            choice.push_back(entry);
        }
        return choice;
    }
    void waitArrived(std::size_t count)
    {
        ASSERT_TRUE(env.runUntil([&] { return designer->arrivedCount() == count && ImageLoader::shared().pendingLoads() == 0; }, seconds(30)))
            << designer->arrivedCount();
    }

    // Waits until `count` slots show their pictures and only stalled loads are left.
    void waitArrivedOrStalled(std::size_t count)
    {
        ASSERT_TRUE(env.runUntil([&] { return designer->arrivedCount() == count; }, seconds(30))) << designer->arrivedCount();
    }
    // A finger on the middle of `view`.
    std::shared_ptr<View> tapView(const View& view)
    {
        const Point middle = view.convertPoint({ view.bounds().width() / 2, view.bounds().height() / 2 }, window.get());
        return window->tapAt(middle);
    }
    // Turns to the page of slot `slot` and taps the slot's middle.
    std::shared_ptr<View> tapSlot(int slot)
    {
        const double W = Screen::main().bounds().width();
        designer->scrollView()->setContentOffset({ W * TimeAlbumLayout::pageOfSlot(slot), 0 });
        return tapView(*designer->scrollViewArr()[static_cast<std::size_t>(slot)]);
    }
    std::string progressText() const { return designer->changeNumLabel() ? designer->changeNumLabel()->text() : std::string(); }
    bool toasted(const std::string& text) const { return std::find(env.toasts.begin(), env.toasts.end(), text) != env.toasts.end(); }

    std::filesystem::path pictures;
    std::vector<std::string> pages;
    std::vector<Json> album;
    long long perPage { 45 };
    std::mutex lock;
    std::shared_ptr<VLTimeAlbumOrder> order;
    std::shared_ptr<VLDesignPhotoController> designer;
    std::shared_ptr<VLMyAlbumSelectPhotoViewController> picker;
    std::vector<std::shared_ptr<VLTimeAlbumOrder>> confirmed;
    std::vector<std::vector<std::string>> confirmedPaths;
    int descriptionsOpened { 0 };
};

}
