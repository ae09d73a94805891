// ChargeService: asks the server for a payment charge, the object the payment client opens a
// channel with, in one of four forms (video package, custom-album package, time-album order,
// score-mall order). Every form posts its parameters to "app/pay/certificate/new" as JSON encrypted
// under the settings' request-body key and IV; the answer comes back raw, with tag 4031. Values keep
// the JSON types the caller gives them.
//
//     auto service = std::make_shared<ChargeService>(screen);
//     service->getTimeAlbumProductChargeNew(orderId, "wx", "cny", "新时光相册", "成长纪念册");
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class ChargeService : public BaseService {
public:
    static constexpr RequestTagValue chargeTag = RequestTag::paymentCharge;
    static constexpr const char* path = "app/pay/certificate/new";

    using BaseService::BaseService;

    struct VideoPackage {
        Json packageName;
        Json startTime;
        Json endTime;
        Json months;
    };
    struct AlbumPackage {
        Json packageName;
        Json photoNum;
        Json teacherBrokerage;
        Json principalBrokerage;
        Json isSubstance;
    };
    struct MallOrder {
        Json creditType;
        Json couponId;
        Json score;
        Json productId;
        Json addressId;
        Json orderId;
    };

    void getVideoProductCharge(const Json& amount, const std::string& channel, const std::string& currency, const std::string& subject,
        const std::string& body, const VideoPackage& package, const Json& couponId, const Json& productPrice);
    void getAlbumProductCharge(const Json& amount, const std::string& channel, const std::string& currency, const std::string& subject,
        const std::string& body, const AlbumPackage& package, const Json& couponId, const Json& productPrice);
    void getTimeAlbumProductChargeNew(const Json& orderId, const std::string& channel, const std::string& currency,
        const std::string& subject, const std::string& body);
    void getScoreMallProductCharge(const Json& amount, const Json& price, const Json& num, const std::string& channel,
        const std::string& currency, const std::string& subject, const std::string& body, const MallOrder& order);

private:
    // The six parameters of who asks, with the channel, currency, subject and body.
    static Json common(const std::string& channel, const std::string& currency, const std::string& subject, const std::string& body);
    void send(const Json& parameters);
};

}
