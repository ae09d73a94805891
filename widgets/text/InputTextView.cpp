/*
 * Builds the input bar in two steps: the constructor creates and styles the child views, then the
 * factory attaches them once the bar is owned by a shared pointer. Positions are fixed offsets,
 * with the right-hand ones measured from the main screen's width. The passed frame places only the
 * bar itself, so a frame narrower than the screen does not pull the children in.
 */
#include "widgets/text/InputTextView.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

namespace vorlo {

namespace {

// One grey shared by the top line, the text view's border and the placeholder text.
const Color kLightGray = Color::white(2.0 / 3);

}

std::shared_ptr<InputTextView> InputTextView::create(const Rect& frame)
{
    auto bar = std::make_shared<InputTextView>(Passkey {}, frame);
    bar->addViews();
    return bar;
}

InputTextView::InputTextView(Passkey, const Rect& frame)
    : View(frame)
{
    const double width = Screen::main().size().width;
    setBackgroundColor(Color::whiteColor());

    m_lineImage = std::make_shared<View>(Rect { 0, 0, width, 1 });
    m_lineImage->setBackgroundColor(kLightGray);

    m_emotionBtn = std::make_shared<Button>(ButtonType::Custom, Rect { 8, 10, 30, 30 });
    m_emotionBtn->setImage(Image::imageNamed(emotionImageName), ControlState::Normal);

    // Leaves 45 points on the left for the emotion button and 55 on the right for the send button.
    // On a 320-point screen it runs from 45 to 265, and the send button from 270 to 315.
    m_textView = std::make_shared<TextView>(Rect { 45, 8, width - 100, 35 });
    m_textView->setBackgroundColor(Color::whiteColor());
    m_textView->setFont(Font::fontWithName("Helvetica", 14).value_or(Font::systemFont(14)));
    m_textView->setReturnKeyType(ReturnKeyType::Send);
    m_textView->setKeyboardType(KeyboardType::Default);
    m_textView->layer()->setCornerRadius(6);
    m_textView->layer()->setBorderColor(kLightGray);
    m_textView->layer()->setBorderWidth(1);

    m_sendBtn = std::make_shared<Button>(ButtonType::Custom, Rect { width - 50, 8, 45, 34 });
    m_sendBtn->setBackgroundImage(Image::imageNamed("input-textview-sendbtn-bg"), ControlState::Normal);
    auto pressed = Image::imageNamed("input-textview-sendbtn-select-bg");
    m_sendBtn->setBackgroundImage(pressed, ControlState::Highlighted);
    // Highlighted and selected share one picture, so the button looks pressed in either state.
    m_sendBtn->setBackgroundImage(pressed, ControlState::Selected);
    m_sendBtn->setTitle(sendTitle, ControlState::Normal);
    m_sendBtn->setTitleColor(Color::whiteColor(), ControlState::Normal);

    // Starts 5 points inside the text view's left edge.
    m_placeHolderLabel = std::make_shared<Label>(Rect { 50, 7, 150, 35 });
    m_placeHolderLabel->setTextColor(kLightGray);
    m_placeHolderLabel->setFont(Font::systemFont(14));
    m_placeHolderLabel->setEnabled(false);
    m_placeHolderLabel->setBackgroundColor(Color::clear());
}

// In this order, so that the placeholder lies over the text view.
void InputTextView::addViews()
{
    addSubview(m_lineImage);
    addSubview(m_emotionBtn);
    addSubview(m_textView);
    addSubview(m_placeHolderLabel);
    addSubview(m_sendBtn);
}

}
