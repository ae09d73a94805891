/*
 * Builds the card's whole view tree in code and registers that builder under the cell's nib name,
 * so loading the nib runs it. The builder sizes a cell for four articles, places the views and
 * ends with awakeFromNib, which saves the frames of the item views. Those saved frames are what
 * lets a reused cell recover: showAllItems restores them, and the hide methods then flatten the
 * items a smaller group does not fill. A cell going to a new group therefore needs showAllItems
 * before its hide calls.
 */
#include "info/articles/InfoListCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

// The card starts below the time label, which spans 10 to 30.
constexpr double kCardTop = 40;
constexpr double kFirstImageHeight = 160;

// Lays out the largest case: rowHeight(4) is 186 + 56 × 4 = 410, which leaves the card 410 - 40 -
// 10 = 360.
Nib::Objects buildLayout()
{
    const double w = Screen::main().size().width;
    auto cell = std::make_shared<InfoListCell>();
    const double height = InfoListCell::rowHeight(4);
    cell->setFrame({ 0, 0, w, height });
    cell->contentView()->setFrame({ 0, 0, w, height });
    cell->setBackgroundColor(Color::clear());
    cell->contentView()->setBackgroundColor(Color::clear());

    cell->sendTimeLabel = std::make_shared<Label>(Rect { (w - 140) / 2, 10, 140, 20 });
    cell->sendTimeLabel->setFont(Font::systemFont(12));
    cell->sendTimeLabel->setTextColor(Color::whiteColor());
    cell->sendTimeLabel->setTextAlignment(TextAlignment::Center);
    cell->sendTimeLabel->setBackgroundColor(Color::rgb(200, 200, 200));
    cell->sendTimeLabel->layer()->setCornerRadius(4);
    cell->contentView()->addSubview(cell->sendTimeLabel);

    const double cw = w - 20;
    cell->card = std::make_shared<View>(Rect { 10, kCardTop, cw, height - kCardTop - 10 });
    cell->card->setBackgroundColor(Color::whiteColor());
    cell->card->layer()->setCornerRadius(4);
    // The card follows the content view's height. In a row of two articles, 298 high, it shrinks
    // to 298 - 50 = 248 and keeps its margins.
    cell->card->setAutoresizingMask(Autoresizing::FlexibleHeight);
    cell->contentView()->addSubview(cell->card);

    std::shared_ptr<ImageView>* images[] = { &cell->firstImage, &cell->secondImage, &cell->thirdImage, &cell->fourthImage };
    std::shared_ptr<Label>* labels[] = { &cell->firstLabel, &cell->secondLabel, &cell->thirdLabel, &cell->fourthLabel };
    std::shared_ptr<Button>* buttons[] = { &cell->firstBtn, &cell->secondBtn, &cell->thirdBtn, &cell->fourthBtn };
    std::shared_ptr<View>* lines[] = { &cell->line1, &cell->line2, &cell->line3 };
    // Item 0 takes the top 180 of the card; item i after it starts at 180 + 56 × (i - 1), so the
    // third (i = 2) starts at 236.
    for (int i = 0; i < 4; ++i) {
        Rect image, label, button;
        if (i == 0) {
            image = { 10, 10, cw - 20, kFirstImageHeight };
            label = { 10, 10 + kFirstImageHeight - 30, cw - 20, 30 };
            button = { 0, 0, cw, 10 + kFirstImageHeight + 10 };
        } else {
            const double top = 10 + kFirstImageHeight + 10 + InfoListCell::itemHeight * (i - 1);
            image = { cw - 54, top + 6, 44, 44 };
            label = { 10, top + 6, cw - 74, 44 };
            button = { 0, top, cw, InfoListCell::itemHeight };
        }
        auto picture = std::make_shared<ImageView>(image);
        picture->setTag(InfoListCell::imageTagBase + i);
        picture->setContentMode(ContentMode::ScaleAspectFill);
        auto title = std::make_shared<Label>(label);
        title->setTag(InfoListCell::labelTagBase + i);
        title->setNumberOfLines(2);
        if (i == 0) {
            title->setFont(Font::systemFont(15));
            title->setTextColor(Color::whiteColor());
            title->setBackgroundColor(Color::rgb(0, 0, 0, 0.45));
        } else {
            title->setFont(Font::systemFont(15));
            title->setTextColor(Color::rgb(51, 51, 51));
        }
        // Added after the picture and the title, so it lies over both and takes the tap anywhere
        // on the item.
        auto target = std::make_shared<Button>(ButtonType::Custom, button);
        cell->card->addSubview(picture);
        cell->card->addSubview(title);
        cell->card->addSubview(target);
        *images[i] = picture;
        *labels[i] = title;
        *buttons[i] = target;
        // Three dividers serve four items. Line i closes item i, at 179.5 under the first and
        // 235.5 under the second.
        if (i < 3) {
            const double below = i == 0 ? 10 + kFirstImageHeight + 10 : 10 + kFirstImageHeight + 10 + InfoListCell::itemHeight * i;
            auto line = std::make_shared<View>(Rect { 10, below - 0.5, cw - 20, 0.5 });
            line->setBackgroundColor(Color::rgb(225, 225, 225));
            cell->card->addSubview(line);
            *lines[i] = line;
        }
    }
    // Must come after the loop, since it reads the frames of all four items.
    cell->awakeFromNib();
    return { cell };
}

}

InfoListCell::InfoListCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

void InfoListCell::registerLayout()
{
    // The static's initializer runs once per process, so later calls register nothing more.
    static const bool once = [] {
        Nib::registerBuilder(kNibName, [](Responder*) { return buildLayout(); });
        return true;
    }();
    (void)once;
}

std::shared_ptr<InfoListCell> InfoListCell::fromNib()
{
    registerLayout();
    auto objects = Nib::load(kNibName, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<InfoListCell>(objects.front());
}

// Besides clipping, keeps each item's frames while they are still those of the layout; a call
// after hideItem would save collapsed ones.
void InfoListCell::awakeFromNib()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    for (std::size_t i = 0; i < 4; ++i) {
        itemImage(i)->setClipsToBounds(true);
        m_itemFrames[i] = { itemImage(i)->frame(), itemLabel(i)->frame(), itemButton(i)->frame() };
    }
}

// An index above 3 gives null, as in the two getters below.
std::shared_ptr<ImageView> InfoListCell::itemImage(std::size_t index) const
{
    const std::shared_ptr<ImageView>* all[] = { &firstImage, &secondImage, &thirdImage, &fourthImage };
    return index < 4 ? *all[index] : nullptr;
}

std::shared_ptr<Label> InfoListCell::itemLabel(std::size_t index) const
{
    const std::shared_ptr<Label>* all[] = { &firstLabel, &secondLabel, &thirdLabel, &fourthLabel };
    return index < 4 ? *all[index] : nullptr;
}

std::shared_ptr<Button> InfoListCell::itemButton(std::size_t index) const
{
    const std::shared_ptr<Button>* all[] = { &firstBtn, &secondBtn, &thirdBtn, &fourthBtn };
    return index < 4 ? *all[index] : nullptr;
}

// Height and visibility both have to come back, because hideItem changes both.
void InfoListCell::showAllItems()
{
    for (std::size_t i = 0; i < 4; ++i) {
        std::shared_ptr<View> views[] = { itemImage(i), itemLabel(i), itemButton(i) };
        for (std::size_t v = 0; v < 3; ++v) {
            views[v]->setHidden(false);
            views[v]->setFrame(m_itemFrames[i][v]);
        }
    }
    for (const auto& line : { line1, line2, line3 })
        line->setHidden(false);
}

// Takes 1 to 3: the divider hidden is the one above the item, lines[index - 1], and the first item
// has none. Items below do not move up, so a group of two hides the third and the fourth.
void InfoListCell::hideItem(std::size_t index)
{
    for (std::shared_ptr<View> view : { std::shared_ptr<View>(itemImage(index)), std::shared_ptr<View>(itemLabel(index)),
             std::shared_ptr<View>(itemButton(index)) }) {
        view->setHidden(true);
        const Rect f = view->frame();
        view->setFrame({ f.minX(), f.minY(), f.width(), 0 });
    }
    const std::shared_ptr<View>* lines[] = { &line1, &line2, &line3 };
    (*lines[index - 1])->setHidden(true);
}

void InfoListCell::hideSecondItem() { hideItem(1); }
void InfoListCell::hideThirdItem() { hideItem(2); }
void InfoListCell::hideFourthItem() { hideItem(3); }

}
