/*
 * Draws one day of the homework list and rebuilds its rows each time the cell is filled. setData
 * copies the group into the cell, then initHomeworkItem reads that copy, makes one HomeworkItem
 * per row while the day is open and leaves the total in cellHeight for the screen. A tap goes back
 * to the weakly held delegate as two positions, the cell's index and the button's tag, which fit
 * only the data set last.
 */
#include "notices/homework/HomeworkCell.h"

#include "notices/homework/HomeworkDelegate.h"
#include "notices/homework/HomeworkItem.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

constexpr Rect kLineFrame { 21, 0, 3, HomeworkCell::kClosedHeight };
constexpr double kItemX = 40;

}

// Goes through the JSON reader because open holds a number for a server day and the text "1" for a
// pending group.
bool HomeworkDayGroup::isOpen() const { return json::integerValue(open) == 1; }

// Gives null for a server record. The pointer is borrowed from the row, so it must not outlive the
// task's owners.
const VLBackgroundTask* HomeworkDayGroup::taskOf(const Row& row)
{
    const auto* task = std::get_if<std::shared_ptr<VLBackgroundTask>>(&row);
    return task ? task->get() : nullptr;
}

HomeworkCell::HomeworkCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    const double w = Screen::main().bounds().size.width;
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(Color::clear());
    line = std::make_shared<View>(kLineFrame);
    line->setBackgroundColor(Color::rgb(255, 210, 120));
    btnOpen = std::make_shared<Button>(ButtonType::Custom, Rect { 8, 16, 30, 30 });
    auto dot = std::make_shared<View>(Rect { 15, 24, 15, 15 });
    dot->setBackgroundColor(Color::rgb(250, 170, 40));
    dot->layer()->setCornerRadius(7.5);
    dot->setUserInteractionEnabled(false);
    imgOpen = std::make_shared<ImageView>(Rect { w - 35, 22, 18, 18 });
    imgOpen->setImage(Image::imageNamed("open.png"));
    time = std::make_shared<Button>(ButtonType::Custom, Rect { kItemX, 16, 110, 30 });
    time->setTitleColor(Color::rgb(51, 51, 51), ControlState::Normal);
    time->titleLabel()->setFont(Font::systemFont(15));
    time->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
    homeworkView = std::make_shared<View>(Rect { 0, kClosedHeight, w, 0 });
    homeworkView->setHidden(true);
    retryButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 75, 0, 65, 28 });
    retryButton->setHidden(true);
    // Later views lie on top: the dot covers the line, and btnOpen covers the dot and takes its
    // taps.
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>> { line, dot, time, imgOpen, btnOpen, homeworkView, retryButton })
        contentView()->addSubview(view);
}

// The rows are copied, but a pending row still shares its task object with the list. A change to
// the task shows only when the cell is filled again.
void HomeworkCell::setData(const HomeworkDayGroup& group, int groupIndex)
{
    index = groupIndex;
    items = group.item;
    time->setTitle(group.publishDate, ControlState::Normal);
    state = json::intValue(group.open);
    initHomeworkItem();
}

void HomeworkCell::initHomeworkItem()
{
    const double w = Screen::main().bounds().size.width;
    // A reused cell still has the height and item views of its former day, so both start afresh.
    cellHeight = static_cast<int>(kClosedHeight);
    for (const auto& old : m_itemViews)
        old->removeFromSuperview();
    m_itemViews.clear();
    double height = 0;
    if (state == 1) {
        // The cell owns the buttons that hold these handlers, so a strong pointer in them would
        // keep the cell alive for good. shared_from_this also needs an owned cell, which rules out
        // a call from the constructor.
        std::weak_ptr<HomeworkCell> weak = std::static_pointer_cast<HomeworkCell>(shared_from_this());
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto item = std::make_shared<HomeworkItem>(Rect { kItemX, HomeworkItem::kHeight * static_cast<double>(i), w - kItemX - 10, HomeworkItem::kHeight });
            const int row = static_cast<int>(i);
            if (const VLBackgroundTask* task = HomeworkDayGroup::taskOf(items[i])) {
                item->showTask(*task);
                item->reSend->setTag(row);
                item->reSend->addTarget([weak](Control& sender) {
                    if (auto self = weak.lock())
                        self->retryButtonClickAction(static_cast<Button&>(sender));
                }, ControlEvent::TouchUpInside);
            } else {
                item->showHomework(std::get<Json>(items[i]));
            }
            item->btn->setTag(row);
            item->btn->addTarget([weak](Control& sender) {
                if (auto self = weak.lock())
                    self->homeworkItemClick(static_cast<Button&>(sender));
            }, ControlEvent::TouchUpInside);
            homeworkView->addSubview(item);
            m_itemViews.push_back(item);
        }
        // Three rows give 3 * 100 = 300, so cellHeight ends at 60 + 300 = 360.
        height = HomeworkItem::kHeight * static_cast<double>(items.size());
        homeworkView->setHidden(false);
        imgOpen->setImage(Image::imageNamed("close.png"));
    } else {
        homeworkView->setHidden(true);
        imgOpen->setImage(Image::imageNamed("open.png"));
    }
    homeworkView->setFrame({ 0, kClosedHeight, w, height });
    cellHeight += static_cast<int>(height);
    // The first day's line begins at its dot.
    Rect lineFrame = kLineFrame;
    if (index == 0) {
        lineFrame.origin.y = 20;
        lineFrame.size.height -= 3;
    }
    lineFrame.size.height += height;
    line->setFrame(lineFrame);
}

// Does nothing once the delegate is gone.
void HomeworkCell::homeworkItemClick(Button& sender)
{
    if (auto target = delegate.lock())
        target->homeworkItemClick(index, sender.tag());
}

void HomeworkCell::retryButtonClickAction(Button& sender)
{
    if (auto target = delegate.lock())
        target->retryButtonClickAction(index, sender.tag());
}

}
