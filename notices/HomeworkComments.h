// HomeworkComments: the comments of a homework answer record ("commentList") as the homework
// details show them before their answers come: a comment or praise mark put at the top, taken back
// when refused, and the request and undo context of a comment typed in the bar.
//
//     HomeworkComments::Sending sending = HomeworkComments::show(record, row, text, name, logoUrl);
//     actionService(sending.undo)->addComment(..., sending.comment);
#pragma once

#include "notices/GetHomeworkDetailService.h"

#include "platform/foundation/Json.h"

#include <string>

namespace vorlo {

class HomeworkComments {
public:
    HomeworkComments() = delete;

    // The record's "commentList"; an empty list when it has none.
    static Json commentsOf(const Json& record);
    // Puts `shown` at the top of the record's comments.
    static void putOnTop(Json& record, const Json& shown);
    // Takes the first comment equal to `shown` out of the record's comments.
    static void takeBack(Json& record, const Json& shown);

    struct Sending {
        GetHomeworkDetailService::Comment comment;
        // "undo" "comment", the row, the answer's "feedbackId", the comment shown and the text.
        Json undo;
    };
    // Shows the comment {"content", "accountName"} at the top of the answer record at `row` and
    // answers what to send for it.
    static Sending show(Json& record, int row, const std::string& text, const std::string& commenter, const std::string& logoUrl);
};

}
