/*
 * Lays out one join application with its agree and reject buttons, entirely in code. The
 * constructor creates the views and places them once; layoutSubviews then recomputes the frames
 * from the cell's current width, while the vertical positions stay fixed. Texts, the applicant's
 * pictures and button actions are left to whoever uses the public views.
 */
#include "widgets/cells/AddApplyTableViewCell.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"

namespace vorlo {

namespace {

constexpr Color kApplyLineGrey = Color::rgb(230, 230, 230);
constexpr Color kApplyDarkGrey = Color::white(1.0 / 3);
// Together with the button height this must fill the row exactly: 224 + 40 = 264, the header's
// rowHeight. Changing one of the three means changing another.
constexpr double kApplyButtonsTop = 224;
constexpr double kApplyButtonHeight = 40;
constexpr double kApplyTextLeft = 70;

std::shared_ptr<Label> applyDetailLabel(double fontSize, const Color& colour)
{
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(colour);
    return label;
}

std::shared_ptr<Button> applyAnswerButton(const std::string& title, const Color& colour)
{
    auto button = std::make_shared<Button>(ButtonType::Custom);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(colour, ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(12));
    return button;
}

std::shared_ptr<View> applyLine()
{
    auto view = std::make_shared<View>();
    view->setBackgroundColor(kApplyLineGrey);
    return view;
}

}

AddApplyTableViewCell::AddApplyTableViewCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // The frame has to be set before the layoutSubviews call below, which takes its width from the
    // bounds.
    setFrame({ 0, 0, Screen::main().size().width, rowHeight });
    m_separator = applyLine();
    headImage = std::make_shared<ImageView>();
    // Half of the 50-point side given in layoutSubviews, which makes the picture a circle.
    headImage->layer()->setCornerRadius(25);
    headImage->layer()->setBorderWidth(2);
    headImage->layer()->setBorderColor(UITool::mainGrayColor());
    headImage->setClipsToBounds(true);
    headImage->setContentMode(ContentMode::ScaleAspectFill);
    time = applyDetailLabel(12, kApplyDarkGrey);
    time->setTextAlignment(TextAlignment::Right);
    name = applyDetailLabel(13, Color::black());
    addToClass = applyDetailLabel(12, kApplyDarkGrey);
    addToClass->setNumberOfLines(0);
    parrentName = applyDetailLabel(12, kApplyDarkGrey);
    parrentTel = applyDetailLabel(12, kApplyDarkGrey);
    m_phoneIcon = std::make_shared<ImageView>(Image::imageNamed("txl_icon01.png"));
    // The member Image hides the class of the same name, but a name before :: is looked up among
    // types and namespaces, so Image::imageNamed still reaches the class.
    Image = std::make_shared<ImageView>(Image::imageNamed("default-dym-image"));
    Image->setContentMode(ContentMode::ScaleAspectFill);
    Image->setClipsToBounds(true);
    Image->setUserInteractionEnabled(true);
    m_line = applyLine();
    m_middleLine = applyLine();
    agreeBt = applyAnswerButton("同意加入", Color::rgb(255, 0, 0));
    rejectBt = applyAnswerButton("拒绝加入", Color::white(0.5));
    // Later views lie over earlier ones, so the buttons cover both thin lines, which share their
    // top edge at 224.
    for (const std::shared_ptr<View>& view : { m_separator, std::shared_ptr<View>(headImage), std::shared_ptr<View>(time),
             std::shared_ptr<View>(name), std::shared_ptr<View>(addToClass), std::shared_ptr<View>(parrentName),
             std::shared_ptr<View>(parrentTel), std::shared_ptr<View>(m_phoneIcon), std::shared_ptr<View>(Image), m_line,
             m_middleLine, std::shared_ptr<View>(agreeBt), std::shared_ptr<View>(rejectBt) })
        contentView()->addSubview(view);
    // Gives the views their frames already at construction; in a constructor the call resolves to
    // this class's version.
    layoutSubviews();
}

void AddApplyTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double width = bounds().width();
    m_separator->setFrame({ 0, 0, width, 5 });
    headImage->setFrame({ 10, 10, 50, 50 });
    time->setFrame({ width - 10 - 110, 10, 110, 20 });
    // Leaves room for the time: at width 320 the name spans 70 to 190 and the time starts at 200.
    name->setFrame({ kApplyTextLeft, 10, width - kApplyTextLeft - 130, 20 });
    addToClass->setFrame({ kApplyTextLeft, 30, width - kApplyTextLeft - 10, 30 });
    parrentName->setFrame({ kApplyTextLeft, 60, width - kApplyTextLeft - 10, 24 });
    // Ends at x 220 whatever the cell's width, just where the phone icon begins.
    parrentTel->setFrame({ kApplyTextLeft, 84, 220 - kApplyTextLeft, 24 });
    m_phoneIcon->setFrame({ 220, 86, 20, 20 });
    Image->setFrame({ kApplyTextLeft, 113, 80, 100 });
    m_line->setFrame({ 0, kApplyButtonsTop, width, 1 });
    m_middleLine->setFrame({ width / 2, kApplyButtonsTop, 1, kApplyButtonHeight });
    agreeBt->setFrame({ 0, kApplyButtonsTop, width / 2, kApplyButtonHeight });
    rejectBt->setFrame({ width / 2, kApplyButtonsTop, width / 2, kApplyButtonHeight });
}

}
