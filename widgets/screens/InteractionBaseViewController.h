// InteractionBaseViewController: the base of the list screens a teacher may publish to or edit. It
// adds the bar's publish button, the user-type rule for the rows' edit buttons, the marks of which
// rows show a picture (so that a row is laid out again once its picture arrives) and the removal of
// the empty-list tip. Loading, paging and cells are the subclasses' own.
//
//     void NoticeListViewController::initUiView() { InteractionBaseViewController::initUiView(); ... }
//     lastPicIndex = caculateLastPicIndex(records, "logoUrl");
//     if (row == lastPicIndex || cellAtIndexHasPicture(row)) tableView->reloadData();
#pragma once

#include "platform/foundation/Json.h"
#include "widgets/screens/BaseViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

class TableView;

class InteractionBaseViewController : public BaseViewController {
public:
    using BaseViewController::BaseViewController;

    // Resets the request flag and the last picture row; the rows' edit buttons show for a teacher
    // (user type 1) only. Subclasses call it first from their own.
    virtual void initUiView();
    // The publish button's action; subclasses open their publish screen.
    virtual void sendBtnClick() { }
    // Makes the bar's right button the publish button ("btn_publish_bg") that calls sendBtnClick.
    void showSendButton();

    // Marks the rows whose record holds a picture under `key` and answers the last of them, −1
    // when none has one. A list that is null (or no list) answers −1 and keeps the earlier marks.
    std::int32_t caculateLastPicIndex(const Json& list, std::string_view key);
    // True once for each marked row: the row's mark is consumed.
    bool cellAtIndexHasPicture(std::int32_t row);
    // After a picture row told its new height: ends the wait of a list refresh for its first
    // picture row, or passes the last picture row (which asks again for the one reload of the
    // picture rows), and answers whether that reload is still to come.
    bool pictureRowRefreshed(std::int32_t row);
    // Reloads each marked row below `rows`, logging `logLine` and the row, then the whole table;
    // nothing without rows or marks.
    void reloadPictureRows(TableView& table, std::int32_t rows, std::string_view logLine);
    // A row of `table` told that it laid out its picture: unless `row` is the last picture row or a
    // marked one, nothing; else the table reloads on the next turns (twice, so that a measuring row
    // has the picture too) and, while still to come, the one reload of the picture rows (of the
    // `rows()` shown) follows.
    void pictureRowLaidOut(std::int32_t row, std::weak_ptr<TableView> table, std::function<std::int32_t()> rows);
    // Removes the shared empty-list tip.
    void removeNoDataTipImage();

    bool hideEditButton() const { return m_hideEditButton; }
    void setHideEditButton(bool hide) { m_hideEditButton = hide; }

    // The subclasses' state.
    std::int32_t userType { 0 };
    std::int32_t lastPicIndex { -1 };
    std::string pictureIndexString;
    std::vector<std::int32_t> pictureIndexArr;
    bool finishedRefreshCell { false };
    bool isReturnRefresh { false };
    std::int64_t selectClassId { 0 };

private:
    bool m_hideEditButton { false };
    bool m_sendActionAdded { false };
};

}
