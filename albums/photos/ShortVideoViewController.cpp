/*
 * Shows an album's videos as one grid by putting every record into a single section, whatever its
 * day. Taps depend on that shape: they search section 0 alone.
 */
#include "albums/photos/ShortVideoViewController.h"

#include "albums/requests/PhotoService.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

void ShortVideoViewController::viewDidLoad()
{
    m_dataType = shortVideoType;
    SchoolPhotoBaseViewController::viewDidLoad();
    m_photoTable->setSectionHeaderHeight(0);
}

Json ShortVideoViewController::sections(const Json& records) const
{
    if (!records.is_array() || records.empty())
        return Json::array();
    // Five videos from three days give one section with itemCount 5, dated by records[0]; the
    // check above keeps that read off an empty list.
    return Json::array({ { { "time", dayKey(records[0]) }, { "contentList", records }, { "itemCount", records.size() } } });
}

void ShortVideoViewController::dataComplete(const Json& result, int tag)
{
    if (tag != PhotoService::photoListTag)
        return;
    photoPageAnswered(result, [this] {
        const Size screen = Screen::main().size();
        ListEmptyView::show({ 0, 0, screen.width, screen.height }, view());
        ListEmptyView::setTitleText(emptyTitle);
    });
}

void ShortVideoViewController::dataFailed(const Json& error, int) { photoPageFailed(error); }

void ShortVideoViewController::clickCellAtIndexPath(const IndexPath&, const std::shared_ptr<ImageView>& scrView, const Json& photoId,
    const std::string&)
{
    const Json* day = section(0);
    if (!day)
        return;
    const Json& records = json::member(*day, "contentList");
    // Found by photo id, not by index path; with three records only 0 to 2 pass the check below.
    const std::size_t index = getClickCellRealIndex(photoId, records);
    if (index >= records.size())
        return;
    openBrowser(records, index, scrView);
    // Passes the first record's time, even when a later video was tapped.
    markAlbumSeen(m_selectId, json::member(records[0], "createTime"));
}

}
