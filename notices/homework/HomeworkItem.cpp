/*
 * Lays out a row once in the constructor, then fills it from a server record with showHomework or
 * from a pending task with showTask. Both write the same title, subtitle and avatar, and both set
 * whether reSend is hidden. The row handles no taps itself: HomeworkCell gives its buttons their
 * tags and handlers.
 */
#include "notices/homework/HomeworkItem.h"

#include "core/StringUtil.h"
#include "core/background/VLBackgroundTask.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace vorlo {

HomeworkItem::HomeworkItem(const Rect& frame)
    : View(frame)
{
    const double w = frame.width();
    setBackgroundColor(Color::whiteColor());
    logo = std::make_shared<ImageView>(Rect { 10, 27.5, 45, 45 });
    logo->layer()->setCornerRadius(22.5);
    logo->setClipsToBounds(true);
    logo->setContentMode(ContentMode::ScaleAspectFill);
    title = std::make_shared<Label>(Rect { 65, 28, w - 75, 20 });
    title->setFont(Font::systemFont(15));
    title->setTextColor(Color::rgb(51, 51, 51));
    subTitle = std::make_shared<Label>(Rect { 65, 54, w - 145, 18 });
    subTitle->setFont(Font::systemFont(12));
    subTitle->setTextColor(Color::rgb(136, 136, 136));
    emojiTitle = std::make_shared<Label>(title->frame());
    emojiTitle->setHidden(true);
    btn = std::make_shared<Button>(ButtonType::Custom, bounds());
    reSend = std::make_shared<Button>(ButtonType::Custom, Rect { w - 75, 48, 65, 28 });
    reSend->setTitle("重发", ControlState::Normal);
    reSend->setTitleColor(Color::rgb(255, 0, 0), ControlState::Normal);
    reSend->titleLabel()->setFont(Font::systemFont(13));
    reSend->setHidden(true);
    auto separator = std::make_shared<View>(Rect { 10, kHeight - 1, w - 10, 1 });
    separator->setBackgroundColor(UITool::mainGrayColor());
    // The order matters for taps: btn covers the whole row, and reSend is added after it to
    // receive its own.
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>> { logo, title, subTitle, emojiTitle, separator, btn, reSend })
        addSubview(view);
}

// A title of 15 units stays whole, while one of 16 becomes its first 15 and "...". Without a title
// the line is built from teacherName.
std::string HomeworkItem::titleOf(const Json& record)
{
    const Json& value = json::member(record, "title");
    if (StringUtil::checkIfNotNull(value)) {
        std::string text = json::description(value);
        return utf16Length(text) > kTitleLimit ? utf16Prefix(text, kTitleLimit) + "..." : text;
    }
    return format("%@老师发布了新的作业", json::description(record, "teacherName"));
}

void HomeworkItem::showAvatar(const Json& path, long long level)
{
    logo->setImageWithURL(UserInfo::getImgUrl(path), Image::imageNamed("user-logo"));
    logo->layer()->setBorderWidth(2);
    logo->layer()->setBorderColor(UITool::colorByLevel(level));
}

void HomeworkItem::showHomework(const Json& record)
{
    reSend->setHidden(true);
    title->setText(titleOf(record));
    std::string line = format("已有%d位小朋友提交了作业", json::integerValue(record, "feedbackNum"));
    AttributedString text(line);
    // The number and the "位" after it.
    const std::size_t length = utf16Length(line);
    // Ten characters of the sentence stay uncoloured, two before the number and eight after "位". A
    // count of 3 gives 12 units and the range { 2, 2 }, which is "3位"; a count of 12 gives 13
    // units and { 2, 3 }.
    if (length > 10)
        text.addForegroundColor({ 2, length - 10 }, Color::rgb(210, 145, 7));
    subTitle->setAttributedText(text);
    showAvatar(json::member(record, "teacherLogo"), json::integerValue(record, "level"));
}

void HomeworkItem::showTask(const VLBackgroundTask& task)
{
    title->setText(task.taskTitle);
    reSend->setHidden(!task.isFailed);
    if (task.isFailed) {
        AttributedString text(kSendFailed);
        // Units 5 and 6 of kSendFailed are "重发", so the range must follow any change to that text.
        text.addForegroundColor({ 5, 2 }, Color::rgb(255, 0, 0));
        subTitle->setAttributedText(text);
    } else {
        subTitle->setText(kSending);
    }
    // The ring takes the signed-in user's level, as a pending task comes with no server record to
    // read it from.
    showAvatar(Json(task.senderLogoUrl), UserInfo::sharedUserInfo()->levelLB);
}

}
