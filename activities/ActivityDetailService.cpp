/*
 * Posts one activity's id on top of whatever a newly made HttpRequestData already holds, so the
 * common parameters are taken afresh for each request.
 */
#include "activities/ActivityDetailService.h"

#include "activities/ActivityRequest.h"

#include "core/network/HttpRequestData.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void ActivityDetailService::getActivityDetailService(const std::string&, const std::string&, long long activityId)
{
    HttpRequestData request;
    request.data["activityId"] = activityId;
    sendPostHttpByBody(ActivityRequest::url("app/action/getActivityDetail"), activityDetailTag, request.data);
}

}
