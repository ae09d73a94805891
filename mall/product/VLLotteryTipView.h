// VLLotteryTipView: the square pop-up after a draw over a dark backdrop: the won picture, whose
// button hands the tip's tag to the delegate (the prize goes on to confirm order), or the lost
// picture with one of four consoling texts, whose button only closes it.
//
//     auto tip = VLLotteryTipView::initWithLotteryResult(true, row);
//     tip->setDelegate(weakSelf);
//     tip->show();
#pragma once

#include "mall/product/MallDelegates.h"

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>

namespace vorlo {

class Button;
class ImageView;
class Label;

class VLLotteryTipView : public View {
public:
    static constexpr const char* kLostTexts[4] = { "差一点就中了，换个姿势吧", "再来一次吧，就快中奖了", "亲，手气还差了些，\n继续努力吧",
        "很遗憾，您没抽中呢" };

    VLLotteryTipView();
    // The won look.
    static std::shared_ptr<VLLotteryTipView> init();
    static std::shared_ptr<VLLotteryTipView> initWithLotteryResult(bool won);
    static std::shared_ptr<VLLotteryTipView> initWithLotteryResult(bool won, std::int64_t tag);

    void setDelegate(std::weak_ptr<VLLotteryTipViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::int64_t lotteryProductTag() const { return m_lotteryProductTag; }
    bool won() const { return m_won; }
    double kPopWidth() const { return m_popWidth; }
    const std::shared_ptr<Button>& button() const { return m_button; }
    const std::shared_ptr<Label>& textLabel() const { return m_textLabel; }
    const std::shared_ptr<View>& backImageView() const { return m_backImageView; }

    // Adds the tip to the top-most screen's view, growing from the centre over its backdrop.
    void show();
    void dismiss();
    void clickAction();

    void willMoveToSuperview(View* newSuperview) override;

private:
    void initView(bool won);

    double m_popWidth { 0 };
    double m_popHeight { 0 };
    std::shared_ptr<ImageView> m_backImage;
    std::int64_t m_lotteryProductTag { 0 };
    std::weak_ptr<VLLotteryTipViewDelegate> m_delegate;
    std::shared_ptr<View> m_backImageView;
    std::shared_ptr<Button> m_button;
    std::shared_ptr<Label> m_textLabel;
    bool m_won { true };
};

}
