// MyZoneViewController: the signed-in user's zone: the posts published and the items collected, in
// the server's order, in sections of neighbouring posts of one day, page by page. A post can be
// praised, deleted or shared; pictures open the browser, videos the player, articles their page;
// voice posts play in place (downloaded once into "zoneVoice"). The kind filter shows one kind, and
// the six-item menu of the right button opens the publish screens, after which the feed reloads.
//
//     navigation->pushViewController(std::make_shared<MyZoneViewController>(), true);
#pragma once

#include "activities/zone/MyZoneTableViewCell.h"
#include "activities/zone/ZoneTypeSelectView.h"
#include "core/protocols/ZoneContentPublishDelegate.h"

#include "core/network/BaseServiceDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "core/network/ListPager.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/ScreenTimer.h"

#include "platform/media/AudioPlayer.h"
#include "platform/ui/PopMenuView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class BasicAnimation;
class Button;
class FileDownload;
class ImageView;
class Label;
class TableView;
class View;

class MyZoneViewController : public BaseViewController,
                             public TableViewDataSource,
                             public TableViewDelegate,
                             public BaseServiceDelegate,
                             public ZoneCellActionDelegate,
                             public ZoneTypeSelectViewDelegate,
                             public ZoneContentPublishDelegate,
                             public PopMenuViewDelegate,
                             public AudioPlayerDelegate,
                             public ListPagerOwner {
public:
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kVoiceFailure = "获取语音数据失败";
    static constexpr const char* kPageName = "我的空间";
    static constexpr double nibHeadHeight = 210;

    MyZoneViewController();
    ~MyZoneViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void backClick() override;
    void rightButtonClickAction() override { showPopView(); }

    void refresh();
    void loadMore();
    void showPopView();
    void hideMenuView();
    void selectTypeAction();

    // The head view's height for a screen width.
    static double headHeightForWidth(double width);

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    void praiseAction(const IndexPath& indexPath) override;
    void shareAction(const IndexPath& indexPath) override;
    void deleteAction(const IndexPath& indexPath) override;
    void playAudioAction(const IndexPath& indexPath) override;
    void imageTapAction(const IndexPath& indexPath, GestureRecognizer& gesture) override;
    void typeDidSelected(long long type, const std::string& title) override;
    void publishComplete() override;
    void popMenuViewSelectIndex(int index) override;
    void popMenuViewTap() override;
    void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) override;
    void audioPlayerBeginInterruption(AudioPlayer& player) override;
    void audioPlayerDecodeErrorDidOccur(AudioPlayer& player, const MediaError& error) override;

    // Voice playback.
    void stopAudio();
    void updatePlayingIndexPath(const Json& postId);

    long long curContentType() const { return m_curContentType; }
    const ListPager& listPager() const override { return m_pager; }
    // A share of this screen or a praise or delete of a post it shows is out (from here or another
    // zone screen): the voice row's state waits for it.
    bool isDealThreadRunning() const;
    bool isAudioPlaying() const { return m_isAudioPlaying; }
    const std::optional<IndexPath>& audioIndexPath() const { return m_audioIndexPath; }
    const Json& zoneContentTempArr() const { return m_zoneContentTempArr; }
    const Json& zoneContentArr() const { return m_zoneContentArr; }
    long long totalCount() const { return m_totalCount; }
    const std::shared_ptr<TableView>& table() const { return m_table; }
    const std::shared_ptr<View>& headView() const { return m_headView; }
    const std::shared_ptr<Label>& allRecord() const { return m_allRecord; }
    const std::shared_ptr<Label>& labelType() const { return m_labelType; }
    const std::shared_ptr<Button>& btnSelectType() const { return m_btnSelectType; }
    const std::shared_ptr<View>& noDataBackView() const { return m_noDataBackView; }
    const std::shared_ptr<ZoneTypeSelectView>& typeView() const { return m_typeView; }
    const std::shared_ptr<PopMenuView>& popMenu() const { return m_jkpop; }
    const std::shared_ptr<AudioPlayer>& player() const { return m_player; }
    // The voice downloads under way, by file name: one per file.
    std::size_t downloadCount() const { return m_downloads.size(); }

private:
    std::shared_ptr<MyZoneViewController> self();
    std::shared_ptr<BaseServiceDelegate> carrier(Json sent);
    void buildHeadView();
    void sendSearch(const ListPager::Ask& ask);
    void listAnswered(const ListPager::Ask& ask, const Json& result);
    // A post's praise or delete has ended, whichever zone screen sent it.
    void dealEnded(const std::string& key, const Json& answer);
    void praised(long long id);
    void deleted(const Json& postId);
    // The post's praise or delete is out.
    bool postBusy(const Json& postId) const;
    // m_postDealBusy again: on every send's start and end, and when the posts change.
    void countPostDeals();
    void shareAnswered(const Json& answer, const Json& post);
    void turnPublishButton();
    void confirmDelete(const Json& postId);
    void showNoDataBackView();
    void hideNoDataBackView();
    void rebuildSections();
    // The rows of the post with this id, and the first of them.
    std::optional<IndexPath> rowOfPost(const Json& postId) const;
    MyZoneTableViewCell& sizingCell(ZoneCellStyle style);
    void openPublishScreen(int index);

    void downloadAudioFileAndPlay(const std::string& url, const std::string& infoUrl);
    void startPlayAudio(const std::filesystem::path& path);
    void updateAudioPlayProgress();
    void audioProgressTick();
    void updateAudioState(bool isPlaying, bool isLoading, long long progress);
    void markPlayingRow();
    void endPlayback();

    long long m_curContentType { -1 };
    // The page moves on with a page that brought posts.
    ListPager m_pager { 1, ListPager::Advance::OnRows };
    bool m_isShareRunning { false };
    ObserverToken m_dealWatch;
    ObserverToken m_dealSendsWatch;
    // A praise or delete of one of m_zoneContentTempArr's posts is out; read on every playback tick.
    bool m_postDealBusy { false };
    Json m_zoneContentTempArr = Json::array();
    Json m_zoneContentArr = Json::array();
    long long m_totalCount { 0 };

    std::shared_ptr<TableView> m_table;
    std::shared_ptr<View> m_headView;
    std::shared_ptr<ImageView> m_userLogo;
    std::shared_ptr<Label> m_userName;
    std::shared_ptr<Label> m_schoolName;
    std::shared_ptr<Label> m_allRecord;
    std::shared_ptr<Button> m_btnSelectType;
    std::shared_ptr<Label> m_labelType;
    std::shared_ptr<View> m_noDataBackView;
    std::shared_ptr<MyZoneTableViewCell> m_zoneItemCell;
    std::shared_ptr<MyZoneTableViewCell> m_zoneItemTextCell;
    std::shared_ptr<MyZoneTableViewCell> m_zoneItemVoiceCell;
    std::shared_ptr<ZoneTypeSelectView> m_typeView;
    std::shared_ptr<Button> m_backView;
    std::shared_ptr<PopMenuView> m_jkpop;
    std::shared_ptr<BasicAnimation> m_rotation;

    // Playback follows the playing post by its id; the row is found again whenever the rows change.
    std::shared_ptr<AudioPlayer> m_player;
    ScreenTimer m_timer;
    long long m_progressCounter { 0 };
    bool m_isAudioPlaying { false };
    std::optional<IndexPath> m_audioIndexPath;
    Json m_audioPostId;
    Json m_pendingIdlePostId;
    struct AudioMark {
        bool isPlaying { false };
        bool isLoading { false };
        long long progress { 0 };
    } m_audioMark;
    std::map<std::string, std::shared_ptr<FileDownload>> m_downloads;
};

}
