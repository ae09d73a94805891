// NoticeBrowseRecordView: one page of the read records (the unread or the read people of an item):
// a grid of three people a row that pages through "app/garden/getReadUnReadList"; a tap on a
// person opens the contact card.
#pragma once

#include "notices/notice/VLBrowseRecordDelegate.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {

class AttendanceUserInfoPop;
class Button;
class DialogBoxView;
class NoticeBrowseRecordService;

// One object is the grid, its data source, its delegate and the receiver of service answers. It
// hands out pointers to itself, so it must live in a shared_ptr.
class NoticeBrowseRecordView : public CollectionView,
                               public CollectionViewDataSource,
                               public CollectionViewDelegate,
                               public BaseServiceDelegate {
public:
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    // Leaves data source and delegate unset; use create(), which sets both.
    explicit NoticeBrowseRecordView(const Rect& frame);
    static std::shared_ptr<NoticeBrowseRecordView> create(const Rect& frame);

    // Content id, content kind (0 notice, 1 course, 2 homework, 3 recipe), page type (1 unread, 0 read).
    void initDataWitContentId(const Json& contentId, int browseContentType, int browseType);
    // Asks the pager for a fresh start; initDataWitContentId also calls it for the first load.
    void readHeaderRefresh();
    void readFooterRefresh();
    // The record is read only during the call, so a reference into dataArr() will do.
    void showAlert(const Json& record);
    void makeCall(Button& button);
    void alertOpr();

    std::shared_ptr<VLBrowseRecordDelegate> recordDelegate() const { return m_recordDelegate.lock(); }
    // Held weakly, so the owner must keep the delegate alive. Set it before the first page's
    // answer arrives, or that total is not reported.
    void setRecordDelegate(std::weak_ptr<VLBrowseRecordDelegate> delegate) { m_recordDelegate = std::move(delegate); }
    const Json& dataArr() const { return m_dataArr; }
    const ListPager& listPager() const { return m_pager; }
    const std::shared_ptr<AttendanceUserInfoPop>& alertView() const { return m_alertView; }
    const std::shared_ptr<DialogBoxView>& addView() const { return m_addView; }

    // May exceed the size of dataArr(), because the last row is filled up with blank items.
    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    // The older readers' request's answers (3041).
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

private:
    std::weak_ptr<NoticeBrowseRecordView> weakSelf();
    void request(const ListPager::Ask& ask);
    // `answer` is null when the request failed; otherwise it is valid only during the call.
    void answered(const ListPager::Ask& ask, const Json* answer);

    int m_itemWidth { 0 };
    int m_itemHeight { 120 };
    // Hands out the asks and decides whether an answer still counts; tell it the outcome of each
    // current one.
    ListPager m_pager;
    // The people shown, in grid order: item n shows element n.
    Json m_dataArr = Json::array();
    Json m_browseContentId;
    int m_browseContentType { 0 };
    int m_browseType { 1 };
    // Card and dialog are null until the first person is tapped and are replaced by each later
    // tap.
    std::shared_ptr<AttendanceUserInfoPop> m_alertView;
    std::shared_ptr<DialogBoxView> m_addView;
    // Created by initDataWitContentId with this page as its delegate; null before that.
    std::shared_ptr<NoticeBrowseRecordService> m_browseRecordService;
    std::weak_ptr<VLBrowseRecordDelegate> m_recordDelegate;
};

}
