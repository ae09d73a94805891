// NoticeBrowseRecordViewController: who has not read and who has read an item (a notice, course,
// homework or recipe): two side-by-side pages under a header with the counts "未读" and "已读". The
// class activities' message screen reuses its header, underline and paging view.
#pragma once

#include "notices/notice/VLBrowseRecordDelegate.h"

#include "core/network/ListPager.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/Json.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {

class Label;
class NoticeBrowseRecordView;
class ScrollView;
class View;

class NoticeBrowseRecordViewController : public BaseViewController,
                                         public VLBrowseRecordDelegate,
                                         public ScrollViewDelegate,
                                         public ListPagerOwner {
public:
    static constexpr const char* kNibName = "NoticeBrowseRecordViewController";
    static constexpr const char* kPageName = "通知浏览记录";

    // `browseType` is the content kind: 0 notice, 1 course, 2 homework, 3 recipe.
    NoticeBrowseRecordViewController(Json contentId, int browseType, int readAmount, int notReadAmount);
    ~NoticeBrowseRecordViewController() override;
    static void registerLayout();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    virtual void initUIView();
    virtual void initEvent();
    void readLabelSelectAction(int tag);
    // Non-zero: the left (unread) page; 0 the right (read) page.
    void selectAction(int page, bool scroll);
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

    void refreshReadRecordAmount(long long total) override;
    void refreshUnreeadRecordAmount(long long total) override;

    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    void setScrollView(std::shared_ptr<ScrollView> view) { m_scrollView = std::move(view); }
    const std::shared_ptr<View>& recordHeadView() const { return m_recordHeadView; }
    void setRecordHeadView(std::shared_ptr<View> view) { m_recordHeadView = std::move(view); }
    const std::shared_ptr<Label>& readLabel() const { return m_readLabel; }
    void setReadLabel(std::shared_ptr<Label> label) { m_readLabel = std::move(label); }
    const std::shared_ptr<Label>& notReadLabel() const { return m_notReadLabel; }
    void setNotReadLabel(std::shared_ptr<Label> label) { m_notReadLabel = std::move(label); }
    const std::shared_ptr<View>& bottomLine() const { return m_bottomLine; }
    void setBottomLine(std::shared_ptr<View> line) { m_bottomLine = std::move(line); }
    const std::shared_ptr<NoticeBrowseRecordView>& readCollectionView() const { return m_readCollectionView; }
    const std::shared_ptr<NoticeBrowseRecordView>& notReadCollectionView() const { return m_notReadCollectionView; }
    // The pages of the records shown (a subclass with pages of its own answers its own).
    const ListPager& listPager() const override;

protected:
    // The underline's x under the left half.
    int bottomLineX { 0 };

private:
    static void setCount(Label& label, const char* format, long long count);

    Json m_noticeId;
    int m_browseType { 0 };
    int m_readAmount { 0 };
    int m_notReadAmount { 0 };
    bool m_showsUnread { true };
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<View> m_recordHeadView;
    std::shared_ptr<Label> m_readLabel;
    std::shared_ptr<Label> m_notReadLabel;
    std::shared_ptr<View> m_bottomLine;
    std::shared_ptr<NoticeBrowseRecordView> m_readCollectionView;
    std::shared_ptr<NoticeBrowseRecordView> m_notReadCollectionView;
};

}
