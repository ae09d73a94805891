// FeekbackTypeItem: the five feedback types as buttons, loaded from the nib "feedback_type_dialog";
// each button's tag is its type code, 0 to 4 in the order firstBtn to fivthBtn.
//
//     auto item = FeekbackTypeItem::initWithFrame({ 0, 0, 250, 200 });   // null for an empty nib
#pragma once

#include "platform/ui/View.h"

#include <array>
#include <memory>
#include <string>

namespace vorlo {

class Button;

class FeekbackTypeItem : public View {
public:
    static constexpr const char* kNibName = "feedback_type_dialog";
    // The type names by code.
    static constexpr std::array<const char*, 5> typeNames { "投诉建议", "功能意见", "界面意见", "新需求", "操作意见" };
    // The name of a type code; empty outside 0 to 4.
    static std::string typeName(long long code);

    // The first item of the nib, which keeps the nib's size; none when the nib gives none.
    static std::shared_ptr<FeekbackTypeItem> initWithFrame(const Rect& frame);
    // The app's layout under the nib's name, unless a builder is there already.
    static void registerLayout();

    explicit FeekbackTypeItem(const Rect& frame = {}) : View(frame) { }

    std::shared_ptr<Button> firstBtn;
    std::shared_ptr<Button> secondBtn;
    std::shared_ptr<Button> thirdBtn;
    std::shared_ptr<Button> fourthBtn;
    std::shared_ptr<Button> fivthBtn;

    std::array<std::shared_ptr<Button>, 5> buttons() const { return { firstBtn, secondBtn, thirdBtn, fourthBtn, fivthBtn }; }
};

}
