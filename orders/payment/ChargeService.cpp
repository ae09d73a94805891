/*
 * Turns the four kinds of purchase into one kind of request: a public method takes the common
 * parameters, adds the fields of its own form and passes them to send. The parameters are built
 * anew for each call and nothing is kept between calls, so one service can ask for different
 * forms.
 */
#include "orders/payment/ChargeService.h"

#include "core/network/HttpRequestData.h"

#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

// Starts from the data of a fresh HttpRequestData and writes the payment fields over it, so a
// field of the same name there is replaced.
Json ChargeService::common(const std::string& channel, const std::string& currency, const std::string& subject, const std::string& body)
{
    Json parameters = HttpRequestData().data;
    parameters["channel"] = channel;
    parameters["currency"] = currency;
    parameters["subject"] = subject;
    parameters["body"] = body;
    return parameters;
}

void ChargeService::send(const Json& parameters)
{
    // The forms share one path and one tag, so a delegate cannot tell from the tag which form was
    // asked for.
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + path, chargeTag, parameters, true);
}

void ChargeService::getVideoProductCharge(const Json& amount, const std::string& channel, const std::string& currency,
    const std::string& subject, const std::string& body, const VideoPackage& package, const Json& couponId, const Json& productPrice)
{
    Json parameters = common(channel, currency, subject, body);
    parameters["amount"] = amount;
    parameters["packageName"] = package.packageName;
    parameters["startTime"] = package.startTime;
    parameters["endTime"] = package.endTime;
    // ChargeViewController fills this from the order's "type" field, with 0 when it is missing.
    parameters["months"] = package.months;
    parameters["couponId"] = couponId;
    parameters["productPrice"] = productPrice;
    send(parameters);
}

void ChargeService::getAlbumProductCharge(const Json& amount, const std::string& channel, const std::string& currency,
    const std::string& subject, const std::string& body, const AlbumPackage& package, const Json& couponId, const Json& productPrice)
{
    Json parameters = common(channel, currency, subject, body);
    parameters["amount"] = amount;
    parameters["packageName"] = package.packageName;
    parameters["photoNum"] = package.photoNum;
    parameters["teacherBrokerage"] = package.teacherBrokerage;
    parameters["principalBrokerage"] = package.principalBrokerage;
    parameters["isSubstance"] = package.isSubstance;
    parameters["couponId"] = couponId;
    parameters["productPrice"] = productPrice;
    send(parameters);
}

// Sends the order's id and no amount, unlike the other three forms.
void ChargeService::getTimeAlbumProductChargeNew(const Json& orderId, const std::string& channel, const std::string& currency,
    const std::string& subject, const std::string& body)
{
    Json parameters = common(channel, currency, subject, body);
    parameters["orderId"] = orderId;
    send(parameters);
}

void ChargeService::getScoreMallProductCharge(const Json& amount, const Json& price, const Json& num, const std::string& channel,
    const std::string& currency, const std::string& subject, const std::string& body, const MallOrder& order)
{
    Json parameters = common(channel, currency, subject, body);
    // As ChargeViewController calls it, the amount is in fen and the price in yuan: a price of
    // 12.5 goes with an amount of 1250.
    parameters["amount"] = amount;
    parameters["price"] = price;
    parameters["num"] = num;
    parameters["creditType"] = order.creditType;
    parameters["couponId"] = order.couponId;
    parameters["score"] = order.score;
    parameters["productId"] = order.productId;
    parameters["addressId"] = order.addressId;
    // For an order opened by its id, this and creditType are the fields of MallOrder that carry
    // something; the caller sets the other four to 0.
    parameters["orderId"] = order.orderId;
    send(parameters);
}

}
