/*
 * Keeps track of which rows hold a picture and reloads the table once those pictures are laid out.
 * caculateLastPicIndex writes the marks twice: cellAtIndexHasPicture uses up the ones in
 * pictureIndexString, while pictureIndexArr stays whole for reloadPictureRows. pictureRowLaidOut
 * ties them together, and finishedRefreshCell keeps the reload of the picture rows from repeating.
 * The caller must store the answer of caculateLastPicIndex in lastPicIndex itself.
 */
#include "widgets/screens/InteractionBaseViewController.h"

#include "core/stores/UserInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "widgets/cells/ListEmptyView.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

constexpr int kTeacher = 1;

// A record shows a picture when its value for `key` is there and is not the empty text. A null the
// server sent counts as no picture.
bool hasPicture(const Json& record, std::string_view key)
{
    if (!record.is_object())
        return false;
    const Json& value = json::member(record, key);
    if (json::isNull(value))
        return false;
    return !(value.is_string() && value.get_ref<const std::string&>().empty());
}

}

void InteractionBaseViewController::initUiView()
{
    lastPicIndex = -1;
    m_hideEditButton = true;
    userType = json::intValue(UserInfo::sharedUserInfo()->userType);
    if (userType == kTeacher)
        m_hideEditButton = false;
}

void InteractionBaseViewController::showSendButton()
{
    // Loading the view is what makes the right button.
    if (!rightBtn())
        view();
    const auto& button = rightBtn();
    button->setFrame({ Screen::main().size().width - 65, 8, 55, 30 });
    button->setBackgroundImage(Image::imageNamed("btn_publish_bg"), ControlState::Normal);
    if (m_sendActionAdded)
        return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    button->addTarget([weak](Control&) {
        if (auto self = std::static_pointer_cast<InteractionBaseViewController>(weak.lock()))
            self->sendBtnClick();
    },
        ControlEvent::TouchUpInside);
    m_sendActionAdded = true;
}

std::int32_t InteractionBaseViewController::caculateLastPicIndex(const Json& list, std::string_view key)
{
    if (!list.is_array())
        return -1;
    // Pictures in records 0, 2 and 12 give the text "0,2,12,", the array 0, 2, 12 and the answer
    // 12.
    pictureIndexString.clear();
    pictureIndexArr.clear();
    std::int32_t last = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!hasPicture(list[i], key))
            continue;
        const auto row = static_cast<std::int32_t>(i);
        pictureIndexString += format("%d,", row);
        pictureIndexArr.push_back(row);
        last = row;
    }
    Log::info("InteractionBaseViewController", format("%@  lastPictureIndex-->%d", pictureIndexString, last));
    return last;
}

bool InteractionBaseViewController::cellAtIndexHasPicture(std::int32_t row)
{
    if (pictureIndexString.empty())
        return false;
    const std::string entry = format("%d,", row);
    for (std::size_t at = pictureIndexString.find(entry); at != std::string::npos; at = pictureIndexString.find(entry, at + 1)) {
        // A hit counts only at the start of an entry. Looking for row 2 in "0,12," finds "2,"
        // inside "12,", but the character before it is 1, so row 12 keeps its mark and the answer
        // is false.
        if (at == 0 || pictureIndexString[at - 1] == ',') {
            pictureIndexString.erase(at, entry.size());
            return true;
        }
    }
    return false;
}

bool InteractionBaseViewController::pictureRowRefreshed(std::int32_t row)
{
    // With isReturnRefresh set and lastPicIndex 7, row 3 only clears isReturnRefresh and leaves 7
    // waiting. Row 7 then clears finishedRefreshCell, so the answer is true, and sets lastPicIndex
    // to −1.
    if (isReturnRefresh && row != lastPicIndex) {
        isReturnRefresh = false;
    } else {
        if (row == lastPicIndex)
            finishedRefreshCell = false;
        lastPicIndex = -1;
    }
    return !finishedRefreshCell;
}

void InteractionBaseViewController::reloadPictureRows(TableView& table, std::int32_t rows, std::string_view logLine)
{
    if (rows <= 0 || pictureIndexArr.empty())
        return;
    for (std::int32_t row : pictureIndexArr) {
        // The marks may come from a longer list than the table shows now; with 5 rows, row 5 is
        // already out of range.
        if (row >= rows)
            continue;
        table.reloadRowsAtIndexPaths({ IndexPath { 0, row } }, TableViewRowAnimation::None);
        Log::info("Notices", std::string(logLine) + " " + std::to_string(row));
    }
    table.reloadData();
}

void InteractionBaseViewController::pictureRowLaidOut(std::int32_t row, std::weak_ptr<TableView> table, std::function<std::int32_t()> rows)
{
    // For the last picture row the test stops before cellAtIndexHasPicture, so its mark is not
    // used up and can let the row through once more after lastPicIndex has become −1.
    if (row != lastPicIndex && !cellAtIndexHasPicture(row))
        return;
    // The cell may be telling from inside a layout pass: the table reloads on the next turns.
    RunLoop::main().post([table] {
        auto shown = table.lock();
        if (!shown)
            return;
        shown->reloadData();
        RunLoop::main().post([table] {
            if (auto again = table.lock())
                again->reloadData();
        });
    });
    if (!pictureRowRefreshed(row))
        return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    RunLoop::main().post([weak, table, rows] {
        auto self = std::dynamic_pointer_cast<InteractionBaseViewController>(weak.lock());
        auto shown = table.lock();
        // Checked again when the task runs, because several rows may have posted it before the
        // first one ran; the first sets finishedRefreshCell and the others stop here.
        if (!self || !shown || self->finishedRefreshCell)
            return;
        self->reloadPictureRows(*shown, rows ? rows() : 0, "刷新Cell");
        self->finishedRefreshCell = true;
    });
}

void InteractionBaseViewController::removeNoDataTipImage()
{
    ListEmptyView::dismiss();
}

}
