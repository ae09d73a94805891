// VLMyAlbumPhotoBrowser: the full-screen browser of the user's own album. It keeps the album
// browser's paging, zoom, description band and editor, drops praise and browse counts, and puts
// share, delete and edit the description behind the more button, each against the my-album
// requests. It works on its own copy of the records: the album screen may refresh meanwhile.
//
//     auto browser = VLMyAlbumPhotoBrowser::create();
//     browser->setPhotoData(records);       // MyAlbumPhotoRecord list, copied
//     browser->setCurrentPhotoIndex(index);
//     browser->setPhotos(pages);
//     browser->setIsShowBars(true);
//     browser->show();
#pragma once

#include "albums/browser/PhotoBrowser.h"
#include "albums/requests/MyAlbumPhotoRecord.h"

#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <string>

namespace vorlo {

class VLMyAlbumPhotoBrowser : public PhotoBrowser {
public:
    static constexpr const char* analyticsPage = "我的相册浏览大图";
    static constexpr const char* deletedNotification = "MyAlbumDeletePhotoNotification";

    static std::shared_ptr<VLMyAlbumPhotoBrowser> create();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void updatePariseState() override { }
    void zan(int) override { }
    void moreAction() override;
    void shareAction() override;
    void deleteAction();
    bool saveEditInfo(const Json& record, const std::string& newInfo) override;

protected:
    bool countsBrowses() const override { return false; }
    const char* describedKind() const override { return RecordChanges::kMyAlbumPhoto; }

private:
    // The description shown and shared for a record: this session's edit, else its own.
    std::string currentDescription(const MyAlbumPhotoRecord& record);
    void deleteAnswered(const Json* answer, const Json& photoId);
    std::weak_ptr<VLMyAlbumPhotoBrowser> weakSelf();

    // Hears the end of the delete of the photo this browser last tried to delete.
    ObserverToken m_deleteWatch;
};

}
