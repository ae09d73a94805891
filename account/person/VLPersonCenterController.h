// VLPersonCenterController: the fourth tab, the same for parents and teachers: a bar of its own
// (title, the join-a-kindergarten entry for virtual-school parents, the messages button and the
// score-task entry, each with a red dot) over one collection view whose section header is the
// person-centre header and whose nine cells open the user's zone, coupons, orders, time albums,
// the score mall, custom services, rankings, the growth rules and the settings. It also decides the
// red dots of the fourth and third tab items. Loaded from the layout file "VLPersonCenterController".
//
//     VLPersonCenterController::registerLayout();
//     auto centre = VLPersonCenterController::create("VLPersonCenterController");
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/RequestTag.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/screens/ScreenRoles.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class SchoolService;

class ActivityService;
class ApplyMessageService;
class BaseService;
class Button;
class CollectionView;
class ImageView;
class Label;
class LoginService;
class MyTaskService;
class RankService;
class VLHeaderReusableView;

class VLPersonCenterController : public ViewController,
                                 public PersonCenterScreen,
                                 public CollectionViewDataSource,
                                 public CollectionViewDelegate,
                                 public BaseServiceDelegate {
public:
    static constexpr const char* layoutName = "VLPersonCenterController";
    static constexpr const char* pageName = "个人中心";
    static constexpr const char* cellReuseIdentifier = "reuse";
    static constexpr int itemCount = 9;
    static constexpr RequestTagValue judgeOnTapTag = 4119;
    static constexpr RequestTagValue judgeForDotTag = 4120;

    // Registers the layout files of the screen, its header and its grid cell.
    static void registerLayout();
    static std::shared_ptr<VLPersonCenterController> create(const std::string& nibName = layoutName);

    // The fourth tab item's dot: a teacher's follows the task and the two message flags; everyone
    // else's the join-entry flag as well.
    static bool userCenterRedPoint(bool teacher, bool task, bool applyMenu, bool myMessage, bool teacherMessage);

    explicit VLPersonCenterController(std::string nibName = layoutName);
    ~VLPersonCenterController() override;

    // --- Life cycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;

    // --- Bar actions ---
    void handleAction();
    void makeScoreClick();
    void attendSchoolClick();
    void updateMessage();

    // --- Dots and queries ---
    bool showUserCenterRedPoint() const;
    void pushUserCenterRedPoint() const;
    void LoadshowRedPoint();
    void getUnreadMessage();
    void getMyMessageRedShowState();
    void getUserNewTask();
    void getActivityRedDotState();
    void getPersonalInfo();
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // --- Collection view ---
    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& collectionView, const std::string& kind,
        const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> referenceSizeForHeaderInSection(CollectionView& collectionView, int section) override;
    std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& collectionView, int section) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView& collectionView, int section) override;
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView, int section) override;

    // The picture and the screen of each grid item.
    static const char* itemPicture(int item);
    static const char* itemScreen(int item);
    // The name as the header shows it on a screen of that width.
    static std::string shownName(const std::string& name, double screenWidth);

    // --- The layout file's views ---
    std::shared_ptr<CollectionView> personCollectionView;
    std::shared_ptr<Label> personCenterLB;
    std::shared_ptr<Button> schoolBT;
    std::shared_ptr<ImageView> schoolImage;
    std::shared_ptr<ImageView> rightImage;
    std::shared_ptr<Button> scoreBT;
    std::shared_ptr<ImageView> glodImage;

    // --- State ---
    const std::shared_ptr<Button>& messageButton() const { return m_messageButton; }
    const std::shared_ptr<VLHeaderReusableView>& header() const { return m_header; }
    const std::shared_ptr<ImageView>& MessageredPonit() const { return m_messageRedPoint; }
    const std::shared_ptr<ImageView>& ScoreRedPonit() const { return m_scoreRedPoint; }
    const std::shared_ptr<ImageView>& SchoolRedPonit() const { return m_schoolRedPoint; }
    const Json& dictionary() const { return m_dictionary; }
    bool isJudgeThreadRunning() const { return m_isJudgeThreadRunning; }
    bool showMyMessageRedPoint() const { return m_showMyMessageRedPoint; }
    int userUnReadMessageCout() const { return m_userUnReadMessageCout; }
    bool showTeacherMessageRedPoint() const { return m_showTeacherMessageRedPoint; }
    bool showApplySchoolMenu() const { return m_showApplySchoolMenu; }
    bool showApplyMenuRedPoint() const { return m_showApplyMenuRedPoint; }

private:
    std::shared_ptr<VLPersonCenterController> self();
    void openScreen(const std::string& className, const Json& values = Json::object());
    void openCustomServices();
    // The join-state query under the in-flight guard.
    void judgeApplyState(RequestTagValue tag);
    void answerJoinState(const Json& result);
    void showMessageDot();
    void fillHeader();
    void drawGrowthBar(int begin, int end, int grow);
    void applySchoolMenu();

    std::shared_ptr<Button> m_messageButton;
    std::shared_ptr<VLHeaderReusableView> m_header;
    std::shared_ptr<ImageView> m_messageRedPoint;
    std::shared_ptr<ImageView> m_scoreRedPoint;
    std::shared_ptr<ImageView> m_schoolRedPoint;
    std::shared_ptr<View> m_growthBar;
    Json m_dictionary;
    std::string m_userLogo;
    bool m_isJudgeThreadRunning { false };
    bool m_showMyMessageRedPoint { false };
    int m_userUnReadMessageCout { 0 };
    bool m_showTeacherMessageRedPoint { false };
    bool m_showApplySchoolMenu { false };
    bool m_showApplyMenuRedPoint { false };

    std::shared_ptr<SchoolService> m_schoolService;
    std::shared_ptr<RankService> m_rankService;
    std::shared_ptr<MyTaskService> m_taskService;
    std::shared_ptr<LoginService> m_loginService;
    std::shared_ptr<ApplyMessageService> m_applyMessageService;
    std::shared_ptr<ActivityService> m_activityService;
    ObserverToken m_sendMessageObserver;
};

}
