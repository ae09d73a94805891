#include "activities/ActivityWorkSharePage.h"

#include "activities/ActivityWorkInfo.h"

#include "core/network/HttpRequestData.h"
#include "core/network/VLBaseRequest.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo::ActivityWorkSharePage {

Json parameters(const Json& work)
{
    HttpRequestData request;
    Json& data = request.data;
    data["productId"] = json::member(work, "activityProductId");
    data["type"] = json::member(work, "activityType");
    data["imgLogoUrl"] = json::text(work, "productLogoUrl");
    data["nickname"] = json::text(work, "productNickName");
    data["name"] = json::text(work, "productNickName");
    data["productUrl"] = json::text(work, "activityProductUrl");
    data["videoLogoUrl"] = json::text(work, "activityVideoLogoUrl");
    data["time"] = json::text(work, "activityUploadTime");
    data["productDes"] = json::text(work, "activityProductDes");
    return data;
}

void request(const Json& work, std::function<void(const Json& answer, const Json& work)> answered, std::function<void()> failed)
{
    VLBaseRequest::requestDictionaryWithPostURL("static/shareProduct", parameters(work),
        [work, answered = std::move(answered)](const Json& answer) {
            if (answered)
                answered(answer, work);
        },
        [failed = std::move(failed)] {
            if (failed)
                failed();
        });
}

Json shareArguments(const Json& work, const std::string& htmlUrl)
{
    return { { "shareData", htmlUrl }, { "shareTitle", json::text(work, "activityTitle") }, { "shareText", json::text(work, "activityProductDes") },
        { "shareLogoUrl", json::text(work, ActivityWorkInfo::isVideo(work) ? "activityVideoLogoUrl" : "activityProductUrl") },
        { "shareType", 0 } };
}

}
