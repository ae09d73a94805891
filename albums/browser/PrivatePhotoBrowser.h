// PrivatePhotoBrowser: the full-screen browser of a custom album's photos. Parents praise, collect
// and share a photo; teachers only look. It keeps the base's paging, zoom, top bar, rotation and
// saving, without the description band, the play button, the more menu and browse counting. Praise
// and collect state live for the session in the session record's custom-album caches.
//
//     auto browser = PrivatePhotoBrowser::create();
//     browser->setCustomPhotoData(photos);  // the grid's CustomPhotoMode records
//     browser->setCurrentPhotoIndex(index);
//     browser->setPhotos(pages);
//     browser->setIsShowBars(true);
//     browser->setSelectId(albumId);
//     browser->show();
#pragma once

#include "albums/browser/PhotoBrowser.h"
#include "albums/requests/CustomPhotoMode.h"
#include "core/network/SendBusyWatch.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace vorlo {

class PrivatePhotoBrowser : public PhotoBrowser {
public:
    // Prefix of the collect request's tag, followed by the page index.
    static constexpr int collectPrefix = 30;

    static std::shared_ptr<PrivatePhotoBrowser> create();

    const std::vector<CustomPhotoMode>& customPhotoData() const { return m_customPhotoData; }
    void setCustomPhotoData(std::vector<CustomPhotoMode> records) { m_customPhotoData = std::move(records); }
    // The page shown, as the last page change left it.
    std::int64_t currentIndex() const { return currentPhotoIndex(); }
    bool isTeacher() const { return m_userType == 1; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void updateTollbarState() override;
    void updatePariseState() override;
    bool isPraiseOfCurrent(const std::string& key) override;
    bool isCollectOfCurrent(const std::string& key) override;
    void updateCollectState() override;
    void updateToolbarIfPariseOk(int state, const Json& photoId) override;
    void updateToolbarIfCollectOk(int state, int index) override;
    // Custom-album photos are not counted as viewed.
    void updateUserBrower(int index) override;
    void photoViewImageFinishLoad(PhotoView& photoView) override;

    void zan(int index) override;
    void collect(int index) override;
    void share(int index) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

protected:
    bool countsBrowses() const override { return false; }
    bool hasDescriptionBand() const override { return false; }

private:
    // What a request was sent for, carried with it to its answer: the request's kind (the tag's
    // prefix, or the share tag) and the photo id or page index it concerns.
    struct Sent {
        int kind { 0 };
        std::int64_t number { 0 };
    };
    static Sent sentFor(const Json& carried);

    bool hasCurrentRecord() const;
    const CustomPhotoMode* recordWithId(std::int64_t photoId) const;
    // Asks the praise status (97 on a tap, 98 for the button) or saves the praise of the photo.
    void sendPraise(const CustomPhotoMode& photo, int kind);
    // The ledger's keys of a custom album photo's praise and collect.
    static std::string praiseKey(std::int64_t photoId);
    static std::string collectKey(std::int64_t photoId);
    // The collect of the photo shown is out, from this browser or one opened before: its button is
    // off meanwhile.
    bool isCollectingCurrent() const;
    // The praise step for a photo whose status is cached: the toast when praised, else the save.
    void praise(const CustomPhotoMode& photo);
    void praiseStatusAnswered(const Json& result, std::int64_t photoId, bool thenPraise);
    void praiseSaved(const Json& result, std::int64_t photoId);
    void collectAnswered(const Json& result, std::int64_t index);
    void shareAnswered(const Json& result, std::int64_t index);
    std::shared_ptr<BaseServiceDelegate> carrierFor(int kind, std::int64_t number);

    std::vector<CustomPhotoMode> m_customPhotoData;
    std::int64_t m_userType { 0 };
    // Photo ids whose praise status is being asked for the button, one request at a time each.
    std::set<std::int64_t> m_statusRequests;
    SendBusyWatch m_collectBusy;
};

}
