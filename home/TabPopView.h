// TabPopView: the centre publish menu. A panel rises from below the tab bar over a pale backdrop;
// its three items (local upload, short video, take a photo) grow out of the centre button, whose
// plus turns while it opens. Choosing an item tells the callback at once and fades the menu out;
// the close button, the panel and the backdrop close it.
//
//     auto menu = TabPopView::create();
//     menu->setClickBlock([](int tag) { ... });
//     menu->show();
#pragma once

#include "core/protocols/TabPopMenu.h"
#include "platform/ui/View.h"

#include <array>
#include <functional>
#include <memory>

namespace vorlo {

class BasicAnimation;
class Button;
class ImageView;

class TabPopView : public View, public TabPopMenu {
public:
    static std::shared_ptr<TabPopView> create();
    TabPopView();

    void setClickBlock(std::function<void(int index)> block) override { m_clickBlock = std::move(block); }
    void show() override;
    void closeButtonClickAction();
    void clickAction(Button& item);
    void dismiss();
    void removeFromSuperview() override;

    // Every item at its final frame changed by `scaleSize` (the item `index` grows, the others
    // shrink); with an index of 0 or more every item fades out.
    void updateItemFrame(int index, int scaleSize);
    void setItemFinalFrame();
    void clearItemAlpha();
    // The frame an item ends at when the menu is open.
    Rect itemFinalFrame(int index) const;

    double popWidth() const { return m_popWidth; }
    double popHeight() const { return m_popHeight; }
    double popItemHeight() const { return m_popItemHeight; }
    const std::array<std::shared_ptr<Button>, 3>& itemArr() const { return m_itemArr; }
    const std::shared_ptr<Button>& closeButton() const { return m_closeButton; }
    const std::shared_ptr<ImageView>& backImage() const { return m_backImage; }
    const std::shared_ptr<View>& backImageView() const { return m_backImageView; }
    const std::shared_ptr<BasicAnimation>& rotation() const { return m_rotation; }

protected:
    void willMoveToSuperview(View* newSuperview) override;

private:
    void initView();
    void open();

    double m_popWidth { 0 };
    double m_popHeight { 0 };
    double m_popItemHeight { 0 };
    std::array<std::shared_ptr<Button>, 3> m_itemArr;
    std::shared_ptr<BasicAnimation> m_rotation;
    std::function<void(int)> m_clickBlock;
    std::shared_ptr<View> m_backImageView;
    std::shared_ptr<ImageView> m_backImage;
    std::shared_ptr<Button> m_closeButton;
};

}
