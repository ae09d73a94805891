// VorloAlbumUploadPopView: the picture pop-up from which the user chooses how to add media. The
// first look offers record a video, take a photo, choose from the library (0, 1, 2); the second take
// a photo, choose from the library (0, 1). Transparent buttons over one piece of artwork report the
// tapped index through clickBlock once the pop has closed; a tap on the dimmed backdrop closes it
// without a call.
//
//     auto pop = VorloAlbumUploadPopView::initWithStyle(1);
//     pop->setClickBlock([](int index) { ... });
//     pop->show();
#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace vorlo {

class Button;
class Control;
class ImageView;
class ViewController;

class VorloAlbumUploadPopView : public View {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static std::shared_ptr<VorloAlbumUploadPopView> init() { return initWithStyle(0); }
    // 0 the first look, any other value the second.
    static std::shared_ptr<VorloAlbumUploadPopView> initWithStyle(int style);
    VorloAlbumUploadPopView(Passkey, int style);

    static constexpr double growDuration = 0.25;
    static constexpr double settleDuration = 0.2;
    static constexpr double closeDuration = 0.35;

    double kPopWidth() const { return m_popWidth; }
    double kPopHeight() const { return m_popHeight; }
    double kPopItemHeight() const { return m_itemHeight; }
    double bottomMargin() const { return m_bottomMargin; }
    bool isFirstLook() const { return m_firstLook; }

    void setClickBlock(std::function<void(int index)> block) { m_clickBlock = std::move(block); }
    // Adds the pop to the view of the top-most screen.
    void show();
    void dismiss() { removeFromSuperview(); }
    void clickAction(Control& sender);
    // The key window's root screen followed through its presented screens.
    static std::shared_ptr<ViewController> appRootViewController();

    const std::vector<std::shared_ptr<Button>>& items() const { return m_items; }
    const std::shared_ptr<View>& backImageView() const { return m_backImageView; }
    const std::shared_ptr<ImageView>& backImage() const { return m_backImage; }

    void removeFromSuperview() override;

protected:
    void willMoveToSuperview(View* newSuperview) override;

private:
    void build();
    Size hostSize() const;

    bool m_firstLook { true };
    double m_popWidth { 0 };
    double m_popHeight { 0 };
    double m_itemHeight { 0 };
    double m_bottomMargin { 0 };
    std::function<void(int)> m_clickBlock;
    std::shared_ptr<View> m_backImageView;
    std::shared_ptr<ImageView> m_backImage;
    std::vector<std::shared_ptr<Button>> m_items;
    bool m_closing { false };
};

}
