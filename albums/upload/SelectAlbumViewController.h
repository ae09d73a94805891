// SelectAlbumViewController: the upload target choice. It lists, page by page, the class albums the
// user may upload into, marks the album chosen so far, and hands the tapped album to its delegate
// before it closes. Users allowed to create albums can create one from here; the list then reloads.
//
//     auto choice = std::make_shared<SelectAlbumViewController>(Json(44));
//     choice->setDelegate(addPhotoScreen);
//     navigation->pushViewController(choice, true);
#pragma once

#include "albums/list/AddAlbumDelegate.h"
#include "albums/photos/SchoolPhotoBaseViewController.h"
#include "albums/upload/SelectAlbumDelegate.h"

namespace vorlo {

class SelectAlbumViewController : public SchoolPhotoBaseViewController, public AddAlbumDelegate, public ListPagerOwner {
public:
    static constexpr const char* title = "选择相册";

    explicit SelectAlbumViewController(Json selectAlbumId);

    void viewDidLoad() override;
    void loadPhotoData(const ListPager::Ask& ask) override;
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    void rightButtonClickAction() override;
    void addComplete() override { tableHeaderRefresh(); }

    // The row whose album has the chosen id's numeric value; −1 when none does.
    int selectAlbumIndex() const;

    int numberOfSectionsInTableView(TableView&) override { return 1; }
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(m_zoneContentArr.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override;
    std::optional<double> heightForHeaderInSection(TableView&, int) override { return 0; }
    std::shared_ptr<View> viewForHeaderInSection(TableView&, int) override { return nullptr; }
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    int selectIndex() const { return m_selectIndex; }
    const Json& selectAlbumId() const { return m_selectAlbumId; }
    std::shared_ptr<SelectAlbumDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SelectAlbumDelegate> delegate) { m_delegate = std::move(delegate); }
    const ListPager& listPager() const override { return m_photoPager; }

private:
    int m_selectIndex { -1 };
    Json m_selectAlbumId;
    std::weak_ptr<SelectAlbumDelegate> m_delegate;
};

}
