// VLLevelUpView: the popup that tells the user of a new growth level: the level-up picture, "LV%ld"
// and the button "好的", over a dimmed backdrop on the top-most screen. It grows from the screen's
// centre to 10 points beyond its size and settles; the button or a tap on the backdrop removes both.
// Each showing is a popup of its own, so popups shown one after the other stack.
//
//     VLLevelUpView::initWithLevel(5)->show();
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace vorlo {

class Button;
class ImageView;
class Label;
class ViewController;

class VLLevelUpView : public View {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static constexpr double kGrowDuration = 0.25;
    static constexpr double kSettleDuration = 0.2;

    static std::shared_ptr<VLLevelUpView> initWithLevel(long level);
    static std::shared_ptr<VLLevelUpView> init() { return initWithLevel(0); }
    explicit VLLevelUpView(Passkey) { }

    // Puts the popup on the view of appRootViewController.
    void show();
    // Removes the backdrop, then the popup; no closing animation.
    void dismiss();
    void clickAction();
    // The key window's root screen, followed through what it presents to the last one.
    static std::shared_ptr<ViewController> appRootViewController();

    double kPopWidth { 0 };
    double kPopHeight { 0 };
    const std::shared_ptr<View>& backImageView() const { return m_backImageView; }
    const std::shared_ptr<ImageView>& picture() const { return m_picture; }
    const std::shared_ptr<Label>& levelLabel() const { return m_levelLabel; }
    const std::shared_ptr<Button>& button() const { return m_button; }

protected:
    void willMoveToSuperview(View* newSuperview) override;

private:
    void initView(long level);

    std::shared_ptr<View> m_backImageView;
    std::shared_ptr<ImageView> m_picture;
    std::shared_ptr<Label> m_levelLabel;
    std::shared_ptr<Button> m_button;
};

}
