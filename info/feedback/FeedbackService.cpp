/*
 * Builds the two feedback requests, one multipart post and one GET, and passes each to an
 * inherited send method with a tag of its own, by which the delegate tells the answers apart.
 */
#include "info/feedback/FeedbackService.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"

namespace vorlo {

Json FeedbackService::feedbackBody(const std::string& imei, long long userId, long long userType, long long type, const std::string& content,
    int contentType)
{
    return { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "type", type }, { "content", content }, { "contentType", contentType } };
}

void FeedbackService::getService(const std::string& imei, long long userId, long long userType, long long type, const std::string& content,
    int contentType, const Files& files)
{
    // The path is appended with no separator, so the base URL setting has to bring its own
    // trailing slash.
    sendPostImage(files, Settings::value(SettingKey::baseUrl) + "infor.do?saveFeedback", saveTag,
        feedbackBody(imei, userId, userType, type, content, contentType));
}

void FeedbackService::getNewFeedBackReplay(const std::string& imei, long long userId, long long userType, const std::string& time)
{
    // The ids become text for the query string; an empty time is still sent as a parameter.
    sendGetHttp(Settings::value(SettingKey::baseUrl) + "infor/isNewFeedBackReplay?"
            + Url::queryString({ { "imei", imei }, { "userId", std::to_string(userId) }, { "userType", std::to_string(userType) }, { "time", time } }),
        newReplyTag);
}

}
