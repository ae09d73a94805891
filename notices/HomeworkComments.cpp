/*
 * Edits the "commentList" of an answer record by copying the list out, changing the copy and
 * writing it back, so an object without a list gains one. show puts a typed comment on top and
 * returns the same object in its undo context, which takeBack needs to find it again.
 */
#include "notices/HomeworkComments.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorlo {

Json HomeworkComments::commentsOf(const Json& record)
{
    // contains must come first: on a const record, operator[] may not be asked for a missing key.
    return record.contains("commentList") && record["commentList"].is_array() ? record["commentList"] : Json::array();
}

void HomeworkComments::putOnTop(Json& record, const Json& shown)
{
    if (!record.is_object())
        return;
    Json comments = commentsOf(record);
    comments.insert(comments.begin(), shown);
    record["commentList"] = std::move(comments);
}

void HomeworkComments::takeBack(Json& record, const Json& shown)
{
    if (!record.is_object())
        return;
    Json comments = commentsOf(record);
    // Equality covers the whole object. Of two identical comments the upper one goes; with no
    // match the list keeps its entries.
    if (auto at = std::find(comments.begin(), comments.end(), shown); at != comments.end())
        comments.erase(at);
    record["commentList"] = std::move(comments);
}

HomeworkComments::Sending HomeworkComments::show(Json& record, int row, const std::string& text, const std::string& commenter,
    const std::string& logoUrl)
{
    const Json shown = { { "content", text }, { "accountName", commenter } };
    putOnTop(record, shown);
    Sending sending;
    const Json& feedbackId = json::member(record, "feedbackId");
    // A missing id is sent as 0, while the undo context keeps the value as it was found.
    sending.comment.feedbackId = json::isNull(feedbackId) ? Json(0) : feedbackId;
    sending.comment.accountName = commenter;
    sending.comment.accountUrl = logoUrl;
    sending.comment.content = text;
    sending.undo = { { "undo", "comment" }, { "row", row }, { "feedbackId", feedbackId }, { "comment", shown }, { "text", text } };
    return sending;
}

}
