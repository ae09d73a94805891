/*
 * Builds the type dialog's content and registers it as a nib builder, so that the dialog can be
 * loaded by name. The button tags, the rows and the name table share one numbering from 0, which
 * lets a tapped button's tag be turned back into its name.
 */
#include "info/feedback/FeekbackTypeItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"

namespace vorlo {

namespace {

constexpr double kItemWidth = 250;
constexpr double kItemHeight = 200;
constexpr double kTitleHeight = 40;
constexpr double kButtonHeight = 32;

// The dialog's layout: a heading and the five types, one a row.
Nib::Objects buildTypeDialog()
{
    auto item = std::make_shared<FeekbackTypeItem>(Rect { 0, 0, kItemWidth, kItemHeight });
    item->setBackgroundColor(Color::whiteColor());
    auto heading = std::make_shared<Label>(Rect { 0, 0, kItemWidth, kTitleHeight });
    heading->setText("请选择反馈类型");
    heading->setFont(Font::boldSystemFont(15));
    heading->setTextAlignment(TextAlignment::Center);
    heading->setTextColor(Color::rgb(51, 51, 51));
    item->addSubview(heading);
    // The slot order ties a code to its button: code 2 fills thirdBtn, takes the third name and
    // sits at y = 40 + 2 * 32 = 104. The last row ends at 168 + 30 = 198, inside the height of
    // 200.
    std::shared_ptr<Button>* slots[] = { &item->firstBtn, &item->secondBtn, &item->thirdBtn, &item->fourthBtn, &item->fivthBtn };
    for (int code = 0; code < 5; ++code) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { 20, kTitleHeight + code * kButtonHeight, kItemWidth - 40, kButtonHeight - 2 });
        button->setTitle(FeekbackTypeItem::typeNames[std::size_t(code)], ControlState::Normal);
        button->setTitleColor(Color::rgb(70, 210, 219), ControlState::Normal);
        button->titleLabel()->setFont(Font::systemFont(15));
        button->setTag(code);
        item->addSubview(button);
        *slots[code] = button;
    }
    return { item };
}

}

void FeekbackTypeItem::registerLayout()
{
    // The flag alone does not skip the work: if the nib no longer exists, the builder is
    // registered again.
    static bool registered = false;
    if (registered && Nib::exists(kNibName))
        return;
    Nib::registerBuilder(kNibName, [](Responder*) { return buildTypeDialog(); });
    registered = true;
}

std::string FeekbackTypeItem::typeName(long long code)
{
    // The range is checked before the cast, since -1 as std::size_t would be a huge index.
    return code >= 0 && code < static_cast<long long>(typeNames.size()) ? typeNames[std::size_t(code)] : std::string();
}

std::shared_ptr<FeekbackTypeItem> FeekbackTypeItem::initWithFrame(const Rect&)
{
    // The name has to be registered before the load.
    registerLayout();
    for (const auto& object : Nib::load(kNibName, nullptr))
        if (auto item = std::dynamic_pointer_cast<FeekbackTypeItem>(object))
            return item;
    return nullptr;
}

}
