// What the homework detail tests share: an answer record as "homework.do?detail" lists it, and a
// finger's tap on a view's tap gesture.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace vorlo::test {

// A child's answer without pictures, praise or comments; `extra` replaces or adds keys.
inline Json homeworkAnswer(int feedbackId, const Json& extra = Json::object())
{
    Json record = { { "feedbackId", feedbackId }, { "memberId", 9 }, { "babyName", "小明" }, { "babyLogo", "b.jpg" }, { "level", 2 },
        { "feedbackTimeNew", "05-12 10:30" }, { "photoType", 0 }, { "urls", "" }, { "content", "写完了" }, { "isPraise", 0 },
        { "praiseNum", 0 }, { "isShare", 1 }, { "isOpen", 1 }, { "commentList", Json::array() } };
    for (const auto& [key, value] : extra.items())
        record[key] = value;
    return record;
}

// True when the view has a tap gesture and it recognised the tap.
inline bool tapView(const View& view)
{
    for (const auto& recognizer : view.gestureRecognizers())
        if (auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(recognizer))
            return tap->tap({ 1, 1 });
    return false;
}

// The pictures of the picture views that `holder` shows, in order.
inline std::vector<std::shared_ptr<Image>> shownPictures(const View& holder)
{
    std::vector<std::shared_ptr<Image>> pictures;
    for (const auto& view : holder.subviews())
        if (auto picture = std::dynamic_pointer_cast<ImageView>(view); picture && !picture->isHidden())
            pictures.push_back(picture->image());
    return pictures;
}

}
