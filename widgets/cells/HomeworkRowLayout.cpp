/*
 * Small helpers from which homework rows are assembled, so that their labels, emotion texts and
 * picture buttons look alike. The two builders for emotion labels and buttons create a view and
 * pass it to a configuring function, which can also be applied to a view that exists already.
 */
#include "widgets/cells/HomeworkRowLayout.h"

#include "widgets/text/EmojiTextLabel.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace vorlo {

namespace {

constexpr const char* kEmotionPattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";
constexpr const char* kEmotionList = "emotionImage.plist";

}

std::shared_ptr<Label> homeworkRowLabel(const Rect& frame, const Font& font, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

std::shared_ptr<EmojiTextLabel> homeworkRowText(const Rect& frame, double size)
{
    auto label = std::make_shared<EmojiTextLabel>(frame);
    label->setFont(Font::systemFont(size));
    // Zero means no line limit, so long text wraps.
    label->setNumberOfLines(0);
    configureHomeworkEmojiLabel(*label);
    return label;
}

void configureHomeworkEmojiLabel(EmojiTextLabel& label)
{
    // Pattern and list belong together: the one finds bracketed codes such as "[ok]", the other
    // names their pictures.
    label.setCustomEmojiRegex(kEmotionPattern);
    label.setCustomEmojiPlistName(kEmotionList);
}

std::shared_ptr<Button> homeworkRowButton(const Rect& frame, const std::string& image, const std::string& title)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->titleLabel()->setFont(Font::systemFont(12));
    button->setTitleColor(Color::white(1.0), ControlState::Normal);
    styleHomeworkButton(*button, image, title);
    return button;
}

void styleHomeworkButton(Button& button, const std::string& image, const std::string& title)
{
    // Replaces picture and title together, leaving font, title colour and frame alone.
    button.setBackgroundImage(Image::imageNamed(image), ControlState::Normal);
    button.setTitle(title, ControlState::Normal);
}

void moveHomeworkView(View& view, double y)
{
    Rect f = view.frame();
    view.setFrame({ f.x(), y, f.width(), f.height() });
}

}
