// VorloPopView: the app's small choice menu. A white panel of 50-point rows, one per title, drops
// from above the screen to its centre over a dimmed backdrop; a row tap closes it and reports the
// row's index, a backdrop tap closes it without a choice. The panel closes itself from its removal.
//
//     auto menu = VorloPopView::initWithTitles({ "本地相册", "拍照" });
//     menu->show();
//     menu->clickBlock = [this](int index) { pickSource(index); };
#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class Control;

class VorloPopView : public View {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    // The panel, centred just above the screen's top edge.
    static std::shared_ptr<VorloPopView> initWithTitles(const std::vector<std::string>& titles);
    VorloPopView(Passkey, std::size_t rows);

    static constexpr double width = 200;
    static constexpr double rowHeight = 50;
    static constexpr double animationDuration = 0.35;

    // Run with the chosen row's index after the closing has begun.
    std::function<void(int index)> clickBlock;

    // Adds the panel to the application's window, which brings the backdrop and the drop animation.
    void show();
    // Closes the panel (the same as removeFromSuperview).
    void dismiss();
    void clickAction(Control& sender);
    // The normal-state title colour of one row; nothing for an index outside the rows.
    void setTitleColor(const Color& color, int index);

    const std::vector<std::shared_ptr<Button>>& itemArr() const { return m_itemArr; }
    const std::shared_ptr<View>& backImageView() const { return m_backImageView; }
    bool isClosing() const { return m_closing; }

    // Removes the backdrop at once and lets the panel fall out below the screen before it leaves.
    void removeFromSuperview() override;

protected:
    void willMoveToSuperview(View* newSuperview) override;
    void didMoveToSuperview() override;

private:
    void build(const std::vector<std::string>& titles);
    void addRow(const std::string& title, int index, bool last);
    void makeBackdrop();
    Size topArea() const;
    double panelHeight() const { return static_cast<double>(m_itemArr.size()) * rowHeight; }

    std::vector<std::shared_ptr<Button>> m_itemArr;
    std::shared_ptr<View> m_backImageView;
    bool m_closing { false };
};

}
