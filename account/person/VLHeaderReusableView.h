// VLHeaderReusableView: the person centre's section header: the background picture (a tap picks,
// crops and uploads a new one), the avatar (a tap opens the user information), name, level, score,
// growth value and bar, and a strip of four entries over a paged area of three pages: the four
// newest photos of the user's own album with an add cell, the continuous-login reward, and the
// invite code. Made once per person centre from the layout file "VLHeaderReusableView".
//
//     VLHeaderReusableView::registerLayout();
//     auto header = VLHeaderReusableView::load();
//     header->setVLViewController(personCentre);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/HeldSend.h"
#include "core/network/SendLedger.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "core/upload/VLOssToolDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CollectionReusableView.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class Button;
class CollectionView;
class ImageView;
class Label;
class RankService;
class ScrollView;
class VLOssTool;
class ViewController;

class VLHeaderReusableView : public CollectionReusableView,
                             public CollectionViewDataSource,
                             public CollectionViewDelegate,
                             public SelectPhotoPopDelegrate,
                             public VLOssToolDelegate,
                             public BaseServiceDelegate,
                             public TextFieldDelegate {
public:
    static constexpr const char* layoutName = "VLHeaderReusableView";
    static constexpr const char* reuseIdentifier = "header";
    static constexpr int inviteCodeLength = 8;
    static constexpr int inviteFieldTag = 100;
    enum Entry { AlbumEntry = 0, LoginEntry = 1, TitleEntry = 2, InviteEntry = 3 };

    // Registers the layout files of the header and its three cells.
    static void registerLayout();
    // The header from its layout file, set up (its first requests sent).
    static std::shared_ptr<VLHeaderReusableView> load();
    // The header's height on a screen of that width.
    static double heightForWidth(double width);

    VLHeaderReusableView();
    ~VLHeaderReusableView() override;

    // After the layout file has built the views: looks, pages, observers and the first requests.
    void awakeFromNib();

    std::shared_ptr<ViewController> VLViewController() const { return m_viewController.lock(); }
    void setVLViewController(const std::shared_ptr<ViewController>& controller) { m_viewController = controller; }

    // --- Called by the person centre ---
    void loadData();
    void getAlumData();
    void updateLoginScore();
    void addiconImage();
    void getUserScoreData();

    // --- Pages ---
    void showPage(int entry);
    void getSuccessionLogin();
    void loadPhotoScrollView();
    void loadRequestView();

    // --- Actions ---
    void backViewHandelAction();
    void writeContentAction();
    void loadInviteCodeData(const std::string& code);
    void textFiledEditChanged(const Notification& notification);
    void backImageHandelAction();
    void userImageHandelAction();
    void receiveNotification();

    // --- Photo pop, upload and request answers ---
    void selectOk(const std::vector<std::shared_ptr<Image>>& images) override;
    void selectCancel() override;
    void uploadSuccess(const std::vector<std::string>& fileNames) override;
    void uploadFailed() override;
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    bool textFieldShouldReturn(TextField& field) override;

    // --- The entry strip and the album strip ---
    int numberOfSectionsInCollectionView(CollectionView& collectionView) override;
    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& collectionView, int section) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView& collectionView, int section) override;
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView, int section) override;

    // --- The layout file's views ---
    std::shared_ptr<ImageView> backImageView;
    std::shared_ptr<ImageView> userIamgeView;
    std::shared_ptr<Label> scoreLB;
    std::shared_ptr<ImageView> scoreImage;
    std::shared_ptr<Label> growthLB;
    std::shared_ptr<View> view1;
    std::shared_ptr<View> view2;
    std::shared_ptr<CollectionView> buttonCollectionView;
    std::shared_ptr<Label> userNameLB;
    std::shared_ptr<Label> levelNameLB;
    std::shared_ptr<Label> levelLB;
    std::shared_ptr<View> progressView;
    std::shared_ptr<ScrollView> scrollView;

    // --- State the pages show ---
    const std::array<std::string, 4>& arrayDataScoure() const { return m_arrayDataScoure; }
    const std::shared_ptr<CollectionView>& alumCollectionView() const { return m_alumCollectionView; }
    const Json& dicDataScoure() const { return m_dicDataScoure; }
    const std::optional<std::string>& canFetch() const { return m_canFetch; }
    const std::shared_ptr<View>& loginView() const { return m_loginView; }
    const std::shared_ptr<Label>& daysLB() const { return m_daysLB; }
    const std::shared_ptr<Label>& makeLB() const { return m_makeLB; }
    const std::shared_ptr<Button>& button() const { return m_button; }
    const std::shared_ptr<Label>& nextDayLB() const { return m_nextDayLB; }
    const std::shared_ptr<Label>& nextRewardLB() const { return m_nextRewardLB; }
    const std::shared_ptr<Button>& btn() const { return m_btn; }
    const std::shared_ptr<TextField>& field() const { return m_field; }
    const std::shared_ptr<ImageView>& iconImage() const { return m_iconImage; }
    const Json& dictionary() const { return m_dictionary; }

private:
    using AnswerHandler = std::function<void(VLHeaderReusableView& header, const Json& answer)>;

    std::shared_ptr<VLHeaderReusableView> self();
    // Posts the path with the parameters on the shared session: `succeeded` gets an answer whose
    // "result" is 0, any other shows its "failInfo" (the network failure text when that says
    // nothing); `answered` sees every answer first, `failed` a transport failure. Nothing runs once
    // the header is gone.
    // Posts `path`; with a ticket, as that send of the app's ledger (the claims), whose success
    // `recorded` keeps whether or not the header is still there.
    void postRequest(const char* path, const Json& parameters, const AnswerHandler& succeeded, const std::function<void()>& failed = {},
        const AnswerHandler& answered = {}, const std::optional<SendLedger::Ticket>& ticket = std::nullopt,
        const std::function<void()>& recorded = {});
    // The claim buttons show busy while their claim is out, from this header or an earlier one.
    void showClaimsBusy();
    // A claim's send has ended, from this header or another.
    void claimEnded(const std::string& key, const Json& answer);
    // Pushes the registry's screen on the person centre's navigation controller.
    void openScreen(const std::string& className, const Json& values = Json::object(), bool animated = true);
    void addPictureTap(const std::shared_ptr<View>& view, void (VLHeaderReusableView::*action)());
    // The invite button's two looks.
    void showInviteButtonFilled(bool filled);
    void showClaimedLook(const Json& info);
    void confirmInviteCode();
    void tapAddCell();
    void showBackground(const std::string& path);

    std::weak_ptr<ViewController> m_viewController;
    std::array<std::string, 4> m_arrayDataScoure;
    std::shared_ptr<CollectionView> m_alumCollectionView;
    Json m_dicDataScoure;
    std::optional<std::string> m_canFetch;
    std::shared_ptr<View> m_loginView;
    std::shared_ptr<Label> m_daysLB;
    std::shared_ptr<Label> m_makeLB;
    std::shared_ptr<Button> m_button;
    std::shared_ptr<Label> m_nextDayLB;
    std::shared_ptr<Label> m_nextRewardLB;
    std::shared_ptr<View> m_invitePage;
    std::shared_ptr<Button> m_btn;
    std::shared_ptr<TextField> m_field;
    std::shared_ptr<ImageView> m_iconImage;
    std::shared_ptr<RankService> m_rankService;
    std::shared_ptr<VLOssTool> m_ossTool;
    // The background picture's change, from its upload to the answer of its path's update.
    HeldSend m_backgroundSend;
    Json m_dictionary;
    ObserverToken m_albumObserver;
    ObserverToken m_textObserver;
    ObserverToken m_claimObserver;
    bool m_inviteFilled { false };
};

}
