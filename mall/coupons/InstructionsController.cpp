/*
 * Builds a static page of text: a bold heading and, under it, a block of numbered rules sized to
 * its content. The rules are joined into one string, styled as a whole and measured before the
 * block gets its final height. Appearing and disappearing open and close one analytics page view,
 * so both must pass the same page name.
 */
#include "mall/coupons/InstructionsController.h"

#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo {

std::string InstructionsController::rulesText()
{
    static const char* const lines[] = {
        "1、购买商品时（除特例商品外），优惠券可抵优惠券券面显示的现金价值；",
        " 2、每张订单只能使用一张优惠券，且不得与其他优惠方式同时使用； ",
        "3、本券不得兑换现金不设找零；",
        "4、退货时，本券价值不予退还现金；",
        "5、优惠券不参与积分计算、不能抵扣运费、不开发票、仅限本人使用； ",
        "6、最终解释权归Vorlo网所有。 ",
    };
    std::string text;
    // The last rule gets its line break too, so the text ends with one and the measured height is
    // taken with it.
    for (const char* line : lines)
        text += std::string(line) + "\n";
    return text;
}

void InstructionsController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(kTitle);
    view()->setBackgroundColor(Color::whiteColor());
    const double W = Screen::main().size().width;
    // The heading ends at 20 + 24 = 44 and the rules start at 56, which leaves 12 points between
    // them. On a 375 point wide screen both are 345 wide.
    m_pageTitle = std::make_shared<Label>(Rect { 15, 20, W - 30, 24 });
    m_pageTitle->setText(kTitle);
    m_pageTitle->setFont(Font::boldSystemFont(17));
    m_pageTitle->setTextColor(Color::rgb(51, 51, 51));
    view()->addSubview(m_pageTitle);

    // Text the user cannot touch, 15 points with 10 points between the lines.
    m_rules = std::make_shared<Label>(Rect { 15, 56, W - 30, 0 });
    // Zero means no limit on lines; with a limit the longer rules would be cut off.
    m_rules->setNumberOfLines(0);
    m_rules->setFont(Font::systemFont(15));
    m_rules->setTextColor(Color::rgb(102, 102, 102));
    m_rules->setUserInteractionEnabled(false);
    ParagraphStyle style;
    style.lineSpacing = 10;
    AttributedString text(rulesText());
    // The range covers the whole text, so the spacing also applies between the wrapped lines
    // inside one rule.
    text.addParagraphStyle({ 0, text.length() }, style);
    m_rules->setAttributedText(text);
    Rect frame = m_rules->frame();
    // The block was made with height 0 and gets its real height here. This must follow the font
    // and the attributed text, since both change the result; 10000 is just a height bound large
    // enough not to limit the text.
    frame.size.height = m_rules->sizeThatFits({ frame.width(), 10000 }).height;
    m_rules->setFrame(frame);
    view()->addSubview(m_rules);
}

void InstructionsController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void InstructionsController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
