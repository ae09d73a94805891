/*
 * Builds the bank-card requests and sends them under the tags by which the screens sort the
 * answers. Requests that read or change the card start from sessionFields, while the two code
 * requests take their values from the caller.
 */
#include "account/codes/BankCardService.h"

#include "core/network/SendLedger.h"
#include "core/requests/AccountRequest.h"
#include "core/stores/UserInfo.h"

#include <nlohmann/json.hpp>

namespace vorlo {

// Reads the user record at each call, so a request carries the person signed in at that moment.
// The school goes with the search and the bind but not with the delete.
Json BankCardService::sessionFields(bool withSchool) const
{
    auto user = UserInfo::sharedUserInfo();
    Json body = { { "imei", AccountRequest::deviceDigest() }, { "userId", user->userId }, { "userType", user->userType },
        { "account", user->account } };
    if (withSchool)
        body["schoolId"] = user->schoolId;
    return body;
}

// The user's id is part of the key, and the differing names keep a pending bind from being taken
// for a pending delete.
std::string BankCardService::createKey() { return SendLedger::key("bankCardCreate", UserInfo::sharedUserInfo()->userId); }

std::string BankCardService::deleteKey() { return SendLedger::key("bankCardDelete", UserInfo::sharedUserInfo()->userId); }

void BankCardService::researchBankCard()
{
    sendPostHttpByBody(AccountRequest::url("app/customServer/bankCard/research"), researchTag, sessionFields(true));
}

// Sends the same four fields as getDeleteAuthCode; the path and the tag are what make this the
// code for binding.
void BankCardService::getAuthCode(const std::string& imei, const std::string& account, const std::string& mobile,
    const std::string& authCode)
{
    Json form = { { "imei", imei }, { "account", account }, { "mobile", mobile }, { "authCode", authCode } };
    sendPostHttpByParam(AccountRequest::url("member/bankCardValidator/bind"), bindCodeTag, form);
}

void BankCardService::addBankCard(const std::string& accountName, const std::string& bankCard, const std::string& bankName,
    const std::string& authCode)
{
    Json body = sessionFields(true);
    body["accountName"] = accountName;
    body["bankCard"] = bankCard;
    body["bankName"] = bankName;
    body["authCode"] = authCode;
    sendPostHttpByBody(AccountRequest::url("app/customServer/bankCard/create"), createTag, body);
}

void BankCardService::getDeleteAuthCode(const std::string& imei, const std::string& account, const std::string& mobile,
    const std::string& authCode)
{
    Json form = { { "imei", imei }, { "account", account }, { "mobile", mobile }, { "authCode", authCode } };
    sendPostHttpByParam(AccountRequest::url("member/bankCardValidator/delete"), deleteCodeTag, form);
}

void BankCardService::deleteBankCard(const std::string& authCode)
{
    Json body = sessionFields(false);
    body["authCode"] = authCode;
    sendPostHttpByBody(AccountRequest::url("app/customServer/bankCard/delete"), deleteTag, body);
}

}
