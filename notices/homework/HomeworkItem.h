// HomeworkItem: one 100-point row inside a day of the homework list: the teacher's avatar with its
// level ring, the title and the line under it, for a published homework ("已有3位小朋友提交了作业")
// or for a pending publish task ("发送中", "发送失败，重发" with the retry button).
//
//     auto item = std::make_shared<HomeworkItem>(Rect { 40, 0, width, 100 });
//     item->showHomework(record);
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;
class VLBackgroundTask;

class HomeworkItem : public View {
public:
    static constexpr double kHeight = 100;
    static constexpr std::size_t kTitleLimit = 15;
    static constexpr const char* kSending = "发送中";
    static constexpr const char* kSendFailed = "发送失败，重发";

    explicit HomeworkItem(const Rect& frame);

    void showHomework(const Json& record);
    void showTask(const VLBackgroundTask& task);

    // A record's title: "title" cut to 15 characters and "...", or the teacher's line without one.
    static std::string titleOf(const Json& record);

    std::shared_ptr<Label> title;
    std::shared_ptr<Label> subTitle;
    std::shared_ptr<ImageView> logo;
    std::shared_ptr<Button> btn;
    std::shared_ptr<Button> reSend;
    std::shared_ptr<Label> emojiTitle;

private:
    void showAvatar(const Json& path, long long level);
};

}
