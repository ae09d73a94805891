// VideoListViewController: the root of the second tab ("在线视频"): whether the school has opened
// online video and the user's package state, the cameras the user may watch with their opening hours
// and a badge against the server's clock (advanced once a minute), the order buttons of the video
// package, and a tap that opens the live screen when the role and the time allow it.
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/screens/ScreenTimer.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/screens/ScreenRoles.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class Button;
class Label;
class OnlineVideoService;
class TableView;
class Timer;

class VideoListViewController : public ViewController,
                                public CameraListScreen,
                                public BaseServiceDelegate,
                                public TableViewDataSource,
                                public TableViewDelegate {
public:
    static constexpr const char* kNibName = "VideoListViewController";
    static constexpr const char* kPageName = "视频列表";
    static constexpr const char* kEmptyText = "亲，您还没开通视频哦";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    explicit VideoListViewController(std::string nibName = kNibName);
    ~VideoListViewController() override;

    static void registerLayout();
    static std::shared_ptr<VideoListViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;

    void getCameraList();
    void loadData();
    void videoRunOutLoadData();
    void startTimer();
    void doTimer();
    static std::string getFillZeroStr(long long value);
    void rightOrderBtn();
    void creatOrderBtn();
    void orderBtnClick();
    void haveNoVideo();
    void videoAlreadyRunOut();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    std::shared_ptr<TableView> table;
    Json tableData = Json::array();
    std::string curTime;
    const std::shared_ptr<Timer>& timer() const { return m_timer.timer(); }
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<Button>& btn() const { return m_btn; }
    const std::shared_ptr<Button>& orederButton() const { return m_orederButton; }
    bool isThreadRunning() const { return m_isThreadRunning; }

private:
    // Posts the common parameters to `path`; the answer goes to `answered`, a failure is toasted.
    void postCommon(const char* path, void (VideoListViewController::*answered)(const Json&));
    void cameraListAnswered(const Json& result);
    void authorityAnswered(const Json& answer);
    void promptAnswered(const Json& answer);
    void showEmptyView();
    // The package alert with its "下次不再显示" box stored under `key`.
    void showPackageAlert(const std::string& text, const std::string& rightTitle, const std::string& key);
    void openCamera(const Json& camera);
    bool isParent() const;
    std::weak_ptr<VideoListViewController> weakSelf();

    std::shared_ptr<OnlineVideoService> m_videoService;
    ScreenTimer m_timer;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Button> m_btn;
    std::shared_ptr<Button> m_orederButton;
    std::int64_t m_isShowWindoW { 0 };
    std::int64_t m_isaleadyRunOut { 0 };
    bool m_isThreadRunning { false };
    ObserverToken m_becameActive;
};

}
