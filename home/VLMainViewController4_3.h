// VLMainViewController4_3: the home page, root of the first tab. One vertical scroll view with the
// header (banners and feature icons) in its top inset and, under it, the sections whose plates the
// server enables, built in three stages: the header (waiting for its first ad answer with the "ad"
// plate), the activity section (waiting for its data), then the others. It opens the screens its
// header and sections ask for, keeps the score, rank, growth and two tab red marks fresh with four
// small requests, and on first load offers to continue or drop unsent publish tasks.
//
//     auto home = VLMainViewController4_3::create();
//     navigation->setViewControllers({ home });
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "home/VLDynamicViewDelegate.h"
#include "home/VLMainActivityViewDelegate.h"
#include "home/VLMainGiftViewDelegate.h"
#include "home/VLMainHeaderViewDelegate.h"
#include "home/VLMainServiceDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/screens/ScreenRoles.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class ActivityService;
class Label;
class MyTaskService;
class RankService;
class ScrollView;
struct ScreenArgs;
class VLDynamicView;
class VLMainActivityView;
class VLMainGiftView;
class VLMainHeaderView;
class VLMainScoreRankView;
class VLMainServiceView;

class VLMainViewController4_3 : public ViewController,
                                public HomePageScreen,
                                public VLMainHeaderViewDelegate,
                                public VLMainActivityViewDelegate,
                                public VLMainGiftViewDelegate,
                                public VLMainServiceDelegate,
                                public VLDynamicViewDelegate,
                                public BaseServiceDelegate,
                                public ScrollViewDelegate {
public:
    static constexpr const char* pageName = "首页";
    static constexpr double kMarginBottom = 120;

    enum class BuildStage { NotBuilt, WaitingForHeader, WaitingForActivity, Complete };

    static std::shared_ptr<VLMainViewController4_3> create();
    VLMainViewController4_3() = default;
    ~VLMainViewController4_3() override;

    // --- Life cycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;

    // --- Building ---
    void setupFirstScreenView();
    void setupSecondScreenView();
    void setupThirdScreenView();
    BuildStage buildStage() const { return m_buildStage; }

    // --- The header ---
    void headerViewDidLoadSubview() override;
    void quikEnterItemClickAction(int index) override;
    void informationBannerItemClickAction(std::int64_t linkId, const std::string& logoUrl, int type) override;
    void advBannerItemClickAction(const Json& ad) override;

    // --- The sections ---
    void didLoadSubview() override;
    void activityItemClickAction(const Json& work) override;
    void activityLogoClickAction(const Json& work) override;
    void dynamicItemClickAction(const Json& item, int dynamicType) override;
    void giftViewDidLoadSubview() override;
    void giftItemClickAction(const Json& gift) override;
    void mainServiceInfoViewDetailButtonClickAction(std::int64_t serviceId, int serviceType) override;
    void rankViewClickAction();

    // --- Requests ---
    void getUserScoreData();
    void getUserNewTask();
    void getActivityRedDotState();
    void getUserGrowthData();
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    void loadLocalTaskInfo();

    // --- The stretching header ---
    void scrollViewDidScroll(ScrollView& scrollView) override;

    // --- Parts ---
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<VLMainHeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<VLMainActivityView>& activityView() const { return m_activityView; }
    const std::shared_ptr<VLDynamicView>& dynamicView() const { return m_dynamicView; }
    const std::shared_ptr<VLMainGiftView>& giftView() const { return m_giftView; }
    const std::shared_ptr<VLMainServiceView>& serviceView() const { return m_serviceView; }
    const std::shared_ptr<VLMainScoreRankView>& rankView() const { return m_rankView; }
    double kHeaderOriginHeight() const { return m_kHeaderOriginHeight; }
    double scrollViewFinalHeight() const { return m_scrollViewFinalHeight; }

private:
    std::shared_ptr<VLMainViewController4_3> self();
    // Pushes the registry's screen of `className`, animated; nothing when none is registered.
    void openScreen(const std::string& className, const ScreenArgs& args);
    void openScreen(const std::string& className, const Json& values = Json::object());
    void showPermissionAlert(const char* key);
    void placeHeader();
    // Puts the section at the stack's bottom with its height, which then moves to its bottom.
    void stack(const std::shared_ptr<View>& section, double height);
    void updateContentHeight();
    void openActivityDetail(const Json& ad);

    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<VLMainHeaderView> m_headerView;
    std::shared_ptr<VLMainActivityView> m_activityView;
    std::shared_ptr<VLDynamicView> m_dynamicView;
    std::shared_ptr<VLMainGiftView> m_giftView;
    std::shared_ptr<VLMainServiceView> m_serviceView;
    std::shared_ptr<VLMainScoreRankView> m_rankView;
    double m_kHeaderOriginHeight { 0 };
    double m_scrollViewFinalHeight { 0 };
    double m_marginBottom { kMarginBottom };
    BuildStage m_buildStage { BuildStage::NotBuilt };
    std::shared_ptr<MyTaskService> m_taskService;
    std::shared_ptr<ActivityService> m_activityServ;
    std::shared_ptr<RankService> m_rankService;
};

}
